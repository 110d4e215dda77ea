// The pull-request page in the whole application against the stand-in: a
// person clicks a stacked pull request in the inbox and finds its stack, the
// suggested change, the new dependencies, the preview and the viewed boxes,
// and the page answers their clicks: the diff's selection and tips, the
// conflict panel and the saved replies' settings.

#include "pull_page_app_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_app_ui_test {

using pull_page_app::PullPageAppTest;

// The caption's #6 is found through the branches: the base of #7, step-1, is the head of #6.
TEST_F(PullPageAppTest, TheStackShowsUnderTheTitleAndItsCaptionNamesThePullUnderneath)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    StackStrip* strip = page()->stackStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    auto* caption = strip->findChild<KitLabel*>(QStringLiteral("stack-caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->givenText(), QStringLiteral("changes since #6"));
    snapshot(QStringLiteral("app-stacked-pull"));

    // The pull request underneath opens from its number.
    auto* underneath = strip->findChild<QAbstractButton*>(QStringLiteral("pull-6"));
    ASSERT_NE(underneath, nullptr);
    click(underneath, underneath->rect().center());
    // The page is looked up afresh on each poll, since `strip` and `underneath` belong to the page
    // being left.
    EXPECT_TRUE(waitUntil([&] { return page() && page()->detail().data().item().number == 6; }));
}

TEST_F(PullPageAppTest, TheDependencyCardStandsAboveTheDiffAndFoldsFromItsHeader)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffSection* section = page()->diffSection();
    DependencyReviewCard* card = section->dependencyCard();
    ASSERT_TRUE(card->isVisible());
    // geometry() is relative to the parent widget, so this comparison holds as long as the card
    // and the diff view share one.
    EXPECT_LT(card->geometry().bottom(), section->view()->geometry().top());
    ASSERT_TRUE(std::holds_alternative<DependencyReview::Changes>(card->state()));
    EXPECT_TRUE(card->isOpen()) << "a vulnerability brought in opens the list";
    scrollTo(section);
    snapshot(QStringLiteral("app-dependency-card"));

    // Takes the first button found in the card, so the header has to come before other buttons
    // among its children.
    auto* header = card->findChild<QAbstractButton*>();
    ASSERT_NE(header, nullptr);
    click(header, header->rect().center());
    // The fold is held as the page's choice and shown by the card; checking both proves that the
    // click reached the choice and that the card followed it.
    EXPECT_FALSE(page()->detail().choices().depsOpen());
    EXPECT_FALSE(card->isOpen());
}

TEST_F(PullPageAppTest, ASuggestedChangeShowsAsAChangeAndItsCommitAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = page()->diffSection()->view();
    // Both files start folded: open src/a.c from its header.
    scrollTo(diff);
    // Asserted here, where openSourceFile() would accept either state, because the folded start is
    // part of what this test expects.
    ASSERT_TRUE(diff->layout().blocks()[1].folded);
    click(diff->viewport(), QPoint(8 + 200, int(diff->layout().blocks()[1].top + 18)));
    // The suggestion's view is a child widget of the diff that may come later than the unfolding,
    // so the wait covers both.
    ASSERT_TRUE(waitUntil([&] {
        return diff->layout().blocks()[1].reveal == 1 && !diff->findChildren<SuggestedChangeView*>().isEmpty();
    }));
    SuggestedChangeView* suggestion = diff->findChildren<SuggestedChangeView*>().first();
    // Checks the pairing on its own, apart from the page: the replaced line comes first, marked
    // true, then the suggested one, marked false.
    EXPECT_EQ(SuggestedChangeView::rows(
                  Suggestion::parse("```suggestion\n    return 0;\n```").value(), QStringList{"    retrun 0;"}),
        (QList<SuggestedChangeView::Row>{{true, "    retrun 0;"}, {false, "    return 0;"}}));
    scrollTo(suggestion);
    scrollTo(suggestion);
    snapshot(QStringLiteral("app-suggestion"));
    ASSERT_NE(suggestion->commitButton(), nullptr) << "mona may push to the branch";
    click(suggestion->commitButton(), suggestion->commitButton()->rect().center());
    // Holding the shared pointer keeps the request alive while it is read. The test never confirms
    // it, so the commit stays unsent.
    const std::shared_ptr<const ConfirmRequest> card = app->model().overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Commit this suggestion?"));
    // Path and line come from comment 91.
    EXPECT_EQ(card->subject, QStringLiteral("src/a.c:3"));
}

TEST_F(PullPageAppTest, FilesAreMarkedViewedFromTheirHeaders)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = page()->diffSection()->view();
    ASSERT_TRUE(diff->inputs().rowsFirst);
    ASSERT_TRUE(diff->header(0).viewedBox);
    scrollTo(diff);
    // Opening the page has already sent GraphQL queries. Without clearing them the wait below
    // would end at once, on one of those.
    apiStandIn().clearRequests();
    const double top = diff->layout().blocks()[0].top;
    // The viewed box sits at the header's right end, so the point is 10 in from the layout's right
    // edge.
    click(diff->viewport(), QPoint(int(8 + diff->layout().width() - 10), int(top + 18)));
    // Checked before waiting for any request: the page shows the file as viewed right away,
    // without the server's answer.
    EXPECT_EQ(page()->detail().data().viewedFiles().value(QStringLiteral("package.json")), QStringLiteral("VIEWED"));
    ASSERT_TRUE(waitUntil([] { return !apiStandIn().requestsTo(QStringLiteral("/graphql")).isEmpty(); }));
    // Looks at the first request after the clearing, so the mutation has to be the next GraphQL
    // call the page makes.
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/graphql")).first().body.contains("markFileAsViewed"));
}

TEST_F(PullPageAppTest, ThePreviewShowsInTheStripAndOpensInTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    EXPECT_EQ(page()->detail().data().preview(), QStringLiteral("https://app-pr-7.preview.example.test/"));
    PlainButton* opener = nullptr;
    // The button is recognised by the text of its tip, and hidden buttons are passed over.
    for (PlainButton* button : page()->statusStrip()->findChildren<PlainButton*>())
        if (button->isVisible())
            if (auto* tip = button->findChild<TipHover*>(); tip && tip->text() == QStringLiteral("Open the preview"))
                opener = button;
    ASSERT_NE(opener, nullptr);
    UrlCatcher catcher;
    // The handler has to be in place before the click, or the address would go to the desktop's
    // browser. It is removed before the assertions, because a failing one returns early and Qt
    // would keep a pointer to the destroyed `catcher`.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    click(opener, opener->rect().center());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].host(), QStringLiteral("app-pr-7.preview.example.test"));
}

TEST_F(PullPageAppTest, TheDiffMovesBelowAnUnfoldedCardInTheTurnAfterTheCardGrows)
{
    // The folder is deleted when this object goes, so it has to live as long as the command's
    // block is in use.
    QTemporaryDir copy;
    ASSERT_NO_FATAL_FAILURE(openPullSevenWithWorkingCopy(copy.path()));
    runInReplyBox(QStringLiteral("$ seq 40"));
    ShellBlock* block = nullptr;
    // `seq 40` prints 40 last, so seeing that line means that the output has arrived in full.
    ASSERT_TRUE(waitUntil([&] {
        block = page()->findChild<ShellBlock*>();
        return block && block->isVisible() && !block->shownLines().isEmpty()
            && block->shownLines().last() == QStringLiteral("40");
    }));
    scrollTo(block);
    StyledButton* expand = nullptr;
    for (StyledButton* button : block->findChildren<StyledButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("expand \u2197"))
            expand = button;
    // Found by its label, so a button that is hidden or says something else does not count.
    ASSERT_NE(expand, nullptr);

    // Unfolded, the card shows all forty lines at once.
    TimelineView* timeline = page()->timeline();
    bool grew = false;
    // Declared after `grew`, so it is destroyed first and no late signal can write to a variable
    // that is gone.
    const QObject watch; // ends the connection with the test's locals
    QObject::connect(timeline, &TimelineView::contentHeightChanged, &watch, [&] { grew = true; });
    const int folded = block->height();
    // Sent directly and not through click(), which would process events afterwards and use up the
    // turn this test measures.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, expand->mapTo(&window(), expand->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return grew; }));
    // The growth has to be well over 300, so a card that gains just a few lines does not pass.
    EXPECT_GT(block->height(), folded + 300);

    // One turn later the diff starts below the conversation, and the column
    // scrolls far enough to show the diff's end.
    QCoreApplication::processEvents();
    QWidget* column = page()->scrollArea()->widget();
    DiffSection* diff = page()->diffSection();
    // Both points are mapped into the column's content, where scrolling has no effect: the diff's
    // top may not lie above the timeline's bottom.
    EXPECT_GE(diff->mapTo(column, QPoint(0, 0)).y(), timeline->mapTo(column, QPoint(0, timeline->height())).y());
    QScrollArea* area = page()->scrollArea();
    // The furthest scroll value plus the visible height is the lowest point that can be shown.
    // With a maximum of 1200 and a viewport of 700, the diff would have to end at 1900 or higher
    // up.
    EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(),
        diff->mapTo(column, QPoint(0, diff->height())).y());
}

TEST_F(PullPageAppTest, CodeDraggedOverInTheDiffIsCopiedAsPlainText)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = openSourceFile();
    // src/a.c's rows: the hunk, " int main(void)", " {", "-    return 1;", "+    retrun 0;".
    ASSERT_EQ(diff->model().blocks[1].rows[3].text, QStringLiteral("    return 1;"));
    QWindow* handle = window().windowHandle();
    // Row 0 is the hunk header, so row 3 is the removed line and row 4 the added one. Starting at
    // column 4 skips the four spaces; ending at column 10 takes four spaces and the six letters of
    // `retrun`. The copied text has neither the diff's signs nor its line numbers.
    QTest::mousePress(handle, Qt::LeftButton, {}, codePoint(diff, 3, 4));
    QTest::mouseMove(handle, codePoint(diff, 4, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, codePoint(diff, 4, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(diff->selectedText(), QStringLiteral("return 1;\n    retrun"));
    snapshot(QStringLiteral("app-diff-selection"));

    // Cleared before each way of copying, so text left from an earlier one cannot make the check
    // pass.
    QGuiApplication::clipboard()->clear();
    // The key goes to whichever widget the drag left focused, so this also checks that copying
    // works without another click.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("return 1;\n    retrun"));

    // The right-click menu copies the same; a plain click ends the selection.
    QGuiApplication::clipboard()->clear();
    // Column 2 of row 4 lies inside the selection, which runs to column 10 of that row.
    QTest::mouseClick(handle, Qt::RightButton, {}, codePoint(diff, 4, 2));
    const auto& menu = app->model().overlays().dropdown();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->items.isEmpty());
    EXPECT_EQ(menu->items.first().title, QStringLiteral("Copy"));
    // `menu` refers to the overlay's own pointer, which the next line clears, so the action is
    // copied out first.
    const std::function<void()> copy = menu->items.first().action;
    app->model().overlays().setDropdown(nullptr);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("return 1;\n    retrun"));
    QTest::mouseClick(handle, Qt::LeftButton, {}, codePoint(diff, 4, 2));
    EXPECT_EQ(diff->selectedText(), QString());
}

TEST_F(PullPageAppTest, PaintedPartsOfTheDiffExplainThemselvesInTips)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = openSourceFile();
    const double top = diff->layout().blocks()[1].top;
    // It says "Hide" because openSourceFile() left the file open.
    const auto headerTip = tipAfterResting(diff->viewport()->mapTo(&window(), QPoint(8 + 120, int(top + 18))));
    ASSERT_TRUE(headerTip);
    EXPECT_EQ(headerTip->text, QStringLiteral("Hide changes"));

    const auto viewedTip = tipAfterResting(
        diff->viewport()->mapTo(&window(), QPoint(int(8 + diff->layout().width() - 10), int(top + 18))));
    ASSERT_TRUE(viewedTip);
    EXPECT_EQ(viewedTip->text, QStringLiteral("Mark as viewed"));

    // Over a line the gutter offers to comment, the plus button explains how.
    const int row = diff->layout().find(DiffLayoutItem::Kind::line, 1, 2);
    const DiffLayoutItem& item = diff->layout().items()[row];
    const QPointF gutter(8 + diff->layout().metrics().gutter - 9,
        item.top + DiffLayout::rowPadding + diff->layout().metrics().lineHeight / 2);
    QTest::mouseMove(window().windowHandle(), diff->viewport()->mapTo(&window(), gutter.toPoint() + QPoint(-30, 0)));
    const auto plusTip = tipAfterResting(diff->viewport()->mapTo(&window(), gutter.toPoint()));
    ASSERT_TRUE(plusTip);
    EXPECT_EQ(plusTip->text, QStringLiteral("Comment"));
    EXPECT_EQ(plusTip->shortcut, QStringLiteral("Shift-click: a range"));
    // The fade is taken to its end so that the picture shows the tip at full strength.
    if (auto* fade = window().findChild<QVariantAnimation*>(QStringLiteral("tipFade")))
        fade->setCurrentTime(fade->duration());
    snapshot(QStringLiteral("app-diff-tip"));

    // Leaving the diff takes its tip away.
    QTest::mouseMove(window().windowHandle(), QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->model().overlays().tip());
}

// "resolve" on a conflicted pull request lays the conflict panel over the
// window; without a clone of the repository the session fails to prepare, the
// panel says so, and Escape closes it.

TEST_F(PullPageAppTest, ResolveOpensTheConflictPanelWhichShowsAFailedPrepareAndClosesOnEscape)
{
    // Both answers are set before the page opens, and they have to agree: the pull request says
    // that it cannot be merged, and the GraphQL gate reports the conflict as DIRTY.
    answers->pullSeven.insert("mergeable", false);
    answers->mergeState = QStringLiteral("DIRTY");
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    StyledButton* resolve = nullptr;
    // The footer's buttons are collected anew on each poll, as the step appears only when the
    // merge state is known.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        for (StyledButton* button : page()->footer()->stepButtons())
            if (button->text() == QStringLiteral("resolve") && button->isVisible())
                resolve = button;
        return resolve != nullptr;
    }));
    click(resolve, resolve->rect().center());

    ConflictResolving& resolving = app->model().resolving();
    ASSERT_NE(resolving.session(), nullptr);
    // Number and branches are those of the pull request's JSON: step-2 is the head and step-1 the
    // base.
    EXPECT_EQ(resolving.session()->number(), 7);
    EXPECT_EQ(resolving.session()->branch(), "step-2");
    EXPECT_EQ(resolving.session()->base(), "step-1");
    EXPECT_TRUE(app->model().overlays().overlayShowing()) << "the card takes the keyboard";
    ConflictPanel* panel = nullptr;
    // Preparing goes on after the click, so the labels are read only once the session has reached
    // its failed phase and the panel is visible.
    ASSERT_TRUE(waitUntil([&] {
        panel = window().findChild<ConflictPanel*>();
        return panel && panel->isVisible() && resolving.session()->phase().kind == ConflictSession::Phase::Kind::failed;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->cancelLabel(), "close");
    EXPECT_EQ(panel->note(), "Nothing was pushed.");
    EXPECT_FALSE(panel->finishEnabled());
    saveSnapshot(window(), QStringLiteral("conflicts"), QStringLiteral("app-failed-prepare"));

    QTest::keyClick(panel, Qt::Key_Escape);
    // The session ends first and the panel may be deleted later, hence two waits. `panel` must not
    // be used from here on.
    ASSERT_TRUE(waitUntil([&] { return resolving.session() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return window().findChild<ConflictPanel*>() == nullptr; }));
    EXPECT_FALSE(app->model().overlays().toast()) << "closing shows no toast";
}

TEST_F(PullPageAppTest, EditSavedRepliesOpensTheSettingsOnTheirPane)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    // Starts on another pane, so that finding the github pane at the end proves that the menu item
    // switched it.
    app->model().settings().setPane(SettingsPane::notifications);
    ReplyBoxView* reply = page()->replyBox();
    click(reply->field(), reply->field()->rect().center());
    QTest::keyClick(reply->field(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return app->model().overlays().dropdown() != nullptr; }));
    // The list is copied, so its last action can still run after the dropdown has been cleared.
    const QList<DropItem> items = app->model().overlays().dropdown()->items;
    ASSERT_FALSE(items.isEmpty());
    ASSERT_EQ(items.last().title, QStringLiteral("edit saved replies…"));
    app->model().overlays().setDropdown(nullptr);
    items.last().action();
    ASSERT_TRUE(waitUntil([&] { return app->model().navigation().section() == AppSection::settings; }));
    // The model's pane is checked first, then the list on the screen, which has to show the same
    // one.
    EXPECT_EQ(app->model().settings().pane(), SettingsPane::github);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<SettingsScreen*>() != nullptr; }));
    EXPECT_EQ(window().findChild<SettingsScreen*>()->list().pane(), SettingsPane::github);
}

} // namespace pull_page_app_ui_test
} // namespace
