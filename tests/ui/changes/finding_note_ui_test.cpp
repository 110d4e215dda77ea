// A done self review's findings under their lines in both diff panes, with
// the buttons that fix, open and set aside one finding.

#include "support/fake_review_agent.h"
#include "changes/review/self_review.h"
#include "model/overlays.h"
#include "support/fake_login_shell.h"
#include "support/ui_snapshot.h"
#include "ui/changes/all_changes.h"
#include "ui/changes/change_detail.h"
#include "ui/changes/diff_pane_fixture.h"
#include "ui/changes/finding_buttons.h"
#include "ui/changes/review_pane.h"

#include "changes/diff_texts_load.h"
#include "platform/reduce_motion.h"
#include "ui/kit/fonts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include <QCoro/QCoroFuture>

#include <cstdlib>

namespace {

using Action = ChangesFindingButtons::Action;
using Kind = SelfReview::State::Kind;

class FindingNotesTest : public DiffPaneFixture {
protected:
    FindingNotesTest()
        : shell(fakes)
    {
    }

    // src/long.txt with lines 2 and 30 changed; a review with one finding
    // at line 2, two at line 30, one on the whole file and one elsewhere.
    void reviewedChanges(const QByteArray& edit = "true")
    {
        write(QStringLiteral("src/long.txt"), numbered(40));
        commitAll(QStringLiteral("long"));
        QByteArray text = numbered(40, 2, "second");
        text.replace("line 30\n", "thirtieth\n");
        write(QStringLiteral("src/long.txt"), text);
        write(QStringLiteral("notes.txt"), "fresh\n");
        refresh();
        const QJsonObject answer{{QStringLiteral("summary"), QStringLiteral("Renames two lines.")},
            {QStringLiteral("findings"),
                QJsonArray{reviewFinding(QStringLiteral("src/long.txt"), 2, QStringLiteral("Second breaks the count."),
                               QStringLiteral("The numbering stops here: every other line says its number, so "
                                              "someone reading the file will wonder why this one has a word "
                                              "instead, and a search for the second line finds nothing.")),
                    reviewFinding(QStringLiteral("src/long.txt"), 30, QStringLiteral("Thirtieth is spelled out.")),
                    reviewFinding(QStringLiteral("src/long.txt"), 0, QStringLiteral("The whole file drifts.")),
                    reviewFinding(QStringLiteral("notes.txt"), 1, QStringLiteral("Fresh what?")),
                    reviewFinding(QStringLiteral("src/long.txt"), 30, QStringLiteral("And it is lower case."))}},
            {QStringLiteral("files"),
                QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("src/long.txt")},
                    {QStringLiteral("summary"), QStringLiteral("Spells two lines differently.")},
                    {QStringLiteral("parts"),
                        QJsonArray{QJsonObject{{QStringLiteral("line"), 30},
                            {QStringLiteral("title"), QStringLiteral("the thirtieth")}}}}}}}};
        // The fake program has to be in place before the review starts it. The edit is a shell
        // command for the fix run; the default "true" changes nothing.
        fakes.add(fakeReviewAgent(answer, edit));
        screen->startReview(*Agent::find(QStringLiteral("claude")));
        ASSERT_TRUE(waitUntil([this] { return !screen->review()->isWorking(); }, 30000));
        ASSERT_EQ(screen->review()->state(), SelfReview::State::of(Kind::done))
            << screen->review()->state().text.toStdString();
        settleChanges();
    }

    std::unique_ptr<ChangeDetail> openFile(const QString& path)
    {
        // Filled from the unstaged changes by path. A path that is not listed leaves it
        // default-constructed, so a test must write the file and refresh before opening it.
        GitChange change;
        for (const GitChange& each : copy->status().unstaged)
            if (each.path == path)
                change = each;
        auto pane = std::make_unique<ChangeDetail>(*screen, change, services, nullptr, nullptr);
        pane->resize(900, 640);
        pane->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns the pane.
        EXPECT_TRUE(waitUntil([&] { return pane->load().text().has_value(); }));
        settleChanges();
        return pane;
    }

    // The card's piece in a file pane.
    static int cardOf(const HunkDocument& document)
    {
        // Gives the first card, or -1 without one. The index holds only for the current pieces, so
        // tests ask again after a change that can rebuild the document.
        for (int p = 0; p < document.pieces().size(); ++p)
            if (document.pieces()[p].kind == HunkPiece::Kind::card)
                return p;
        return -1;
    }

    // The offset in the card's lines of new-side line `line`.
    static qsizetype offsetOf(const HunkDocument& document, int piece, qint64 line)
    {
        const QList<DiffLine>& lines = document.pieces()[piece].card->lines;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].newLine == line && lines[i].kind != DiffKind::del)
                return i;
        return -1;
    }

    // Declared before shell, whose constructor takes it.
    FakePrograms fakes;
    FakeLoginShell shell;
};

TEST_F(FindingNotesTest, FindingsSitUnderTheirLinesSpokenByClaude)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    const int card = cardOf(document);
    ASSERT_GE(card, 0);
    EXPECT_EQ(document.noteLines(card), (QList<qint64>{2, 30})) << "a finding on the whole file gets no note";
    EXPECT_EQ(document.texts().first(), QStringLiteral("Spells two lines differently."));
    EXPECT_EQ(document.pieces().first().speaker, QStringLiteral("claude")) << "the file note speaks as its findings";
    EXPECT_TRUE(document.texts().contains(QStringLiteral("the thirtieth"))) << "the hunk takes its part's title";

    // Right under its line, both findings of line 30 in one note, in order.
    for (const qint64 line : {2, 30}) {
        // QRect::bottom() is the last row inside the rectangle, so the note starts one below. A
        // line with top 100 and height 20 has bottom 119, and its note starts at 120.
        const QRect note = document.noteArea(card, line);
        EXPECT_EQ(note.top(), document.lineArea(card, offsetOf(document, card, line)).bottom() + 1);
    }
    // Notes are keyed by the line number on the new side, not by an offset in the card.
    const ChangesFindingNote& thirty = document.pieces()[card].card->notes[30];
    ASSERT_EQ(thirty.findings.size(), 2);
    EXPECT_EQ(thirty.findings[1].body, QStringLiteral("And it is lower case."));
    EXPECT_EQ(thirty.speaker, QStringLiteral("claude")) << "not the agent's name, Claude Code";
    const ChangesFindingNote& two = document.pieces()[card].card->notes[2];
    EXPECT_TRUE(two.explanation(two.findings[0]).startsWith(QStringLiteral("The numbering stops here:")));
    // The note's gutter may not be narrower than the card's, or its text would start left of the
    // code's.
    EXPECT_GE(two.gutter, document.pieces()[card].card->gutterWidth());

    QStringList labels;
    for (const ChangesFindingButtons::Button& button : two.buttonsOf(two.findings[0]))
        labels.append(button.label);
    EXPECT_EQ(
        labels, (QStringList{QStringLiteral("Fix it"), QStringLiteral("show me where"), QStringLiteral("ignore")}));
    EXPECT_EQ(two.buttonsOf(two.findings[0]).value(0).tip,
        QStringLiteral("Claude Code edits just this, commits nothing, and it can be undone"));
    EXPECT_FALSE(document.noteButtonArea(card, 30, {1, Action::ignore}).isEmpty());
    document.verticalScrollBar()->setValue(0);
    saveSnapshot(*pane, QStringLiteral("self-review"), QStringLiteral("findings-in-diff"));

    // Switching the wording on an open pane must reach the document by itself. The card and its
    // note are looked up again below, since references taken before may belong to replaced pieces.
    setGitWording(true);
    settleChanges();
    const ChangesFindingNote& gitTwo = pane->document()->pieces()[cardOf(*pane->document())].card->notes[2];
    // In git wording the note gives the finding's short body; in the plain wording above it gave
    // the longer explanation.
    EXPECT_EQ(gitTwo.explanation(gitTwo.findings[0]), QStringLiteral("Second breaks the count."));
    EXPECT_EQ(gitTwo.buttonsOf(gitTwo.findings[0]).value(0).label, QStringLiteral("Apply fix"));
    EXPECT_EQ(gitTwo.buttonsOf(gitTwo.findings[0]).value(1).label, QStringLiteral("open long.txt:2"));
    EXPECT_FALSE(pane->document()->texts().contains(QStringLiteral("Spells two lines differently.")));
}

TEST_F(FindingNotesTest, TheGoButtonNamesAFileWhoseNameLooksLikeAPlaceholderAsItIs)
{
    SelfReview review(*Agent::find(QStringLiteral("claude")), clock);
    SelfReview::Finding finding;
    // The name holds "%2" because chained QString::arg() calls would take it for a placeholder.
    // Filling "open %1:%2" with this name and then 42 would give "open 5042off.txt:42".
    finding.path = QStringLiteral("docs/50%2off.txt");
    finding.line = 42;
    const QList<ChangesFindingButtons::Button> buttons =
        ChangesFindingButtons::buttons(*copy, review, finding, false, false, std::nullopt);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[1].label, QStringLiteral("open 50%2off.txt:42"));
}

TEST_F(FindingNotesTest, IgnoringHidesAFindingAndTheNoteWithItsLast)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    int card = cardOf(document);
    click(document, document.noteButtonArea(card, 2, {0, Action::ignore}));
    settleChanges();
    // Ignoring rebuilds what the card shows, so its index is asked for again before it is used.
    card = cardOf(document);
    EXPECT_EQ(document.noteLines(card), QList<qint64>{30});

    click(document, document.noteButtonArea(card, 30, {0, Action::ignore}));
    settleChanges();
    card = cardOf(document);
    EXPECT_EQ(document.noteLines(card), QList<qint64>{30});
    const ChangesFindingNote& left = document.pieces()[card].card->notes[30];
    ASSERT_EQ(left.findings.size(), 1);
    EXPECT_EQ(left.findings[0].body, QStringLiteral("And it is lower case."));
    EXPECT_EQ(screen->review()->ignored().size(), 2);
}

TEST_F(FindingNotesTest, IgnoringFoldsTheNoteAwayOnASpringUnlessMotionIsReduced)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    // Looked up by name at each call rather than kept, because the animation is deleted when it
    // ends. Null therefore means that nothing is folding.
    const auto spring = [&document] { return document.findChild<QVariantAnimation*>(QStringLiteral("ignoreSpring")); };
    // Set explicitly so that the result does not depend on the setting's default.
    Defaults::shared().set(ReduceMotion::settingKey(), false);

    // One of line 30's two findings folds its entry away; line 2's only
    // finding folds the whole note.
    struct Case {
        qint64 line;
        int finding; // its id
        QList<qint64> notesLeft;
    };
    for (const Case& c : {Case{30, 1, {2, 30}}, Case{2, 0, {30}}}) {
        SCOPED_TRACE(c.line);
        int card = cardOf(document);
        const double before = document.contentHeight();
        click(document, document.noteButtonArea(card, c.line, {0, Action::ignore}));
        settleChanges();
        EXPECT_TRUE(screen->review()->ignored().contains(c.finding)) << "the review sets it aside at once";
        card = cardOf(document);
        EXPECT_EQ(document.noteLines(card), c.notesLeft);
        ASSERT_TRUE(spring());
        // The note list above has already dropped the finding, yet the height still includes it:
        // the data changes at once and just the drawing lags behind.
        EXPECT_EQ(document.contentHeight(), before) << "it starts where it stood";
        // Setting the animation's time by hand checks points along the fold without waiting for
        // the clock. At a fifth of the way the document must be lower already, and at the end
        // lower still.
        spring()->setCurrentTime(spring()->duration() / 5);
        const double folding = document.contentHeight();
        EXPECT_LT(folding, before);
        spring()->setCurrentTime(spring()->duration());
        EXPECT_LT(document.contentHeight(), folding);
        // deleteLater() takes effect through a posted event. Sending those events here lets the
        // check below see the animation gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(spring());
        // A pane opened now never showed the ignored finding, so its height is the one the folded
        // document must arrive at.
        const auto fresh = openFile(QStringLiteral("src/long.txt"));
        EXPECT_EQ(document.contentHeight(), fresh->document()->contentHeight()) << "it ends as if never there";
    }
    EXPECT_TRUE(document.noteButtonArea(cardOf(document), 2, {0, Action::ignore}).isEmpty());

    Defaults::shared().set(ReduceMotion::settingKey(), true);
    const double before = document.contentHeight();
    click(document, document.noteButtonArea(cardOf(document), 30, {0, Action::ignore}));
    settleChanges();
    EXPECT_FALSE(spring()) << "with motion reduced it goes at once";
    EXPECT_LT(document.contentHeight(), before);
    EXPECT_TRUE(document.noteLines(cardOf(document)).isEmpty());
    // The setting is shared by the process, so it is removed to give later tests the default
    // again.
    Defaults::shared().remove(ReduceMotion::settingKey());
}

// The review pane's cards fold away the same way, the last one with the
// heading over it.
TEST_F(FindingNotesTest, TheReviewPanesIgnoreFoldsItsCardAwayOnASpring)
{
    reviewedChanges();
    Defaults::shared().set(ReduceMotion::settingKey(), false);
    // Used for the pane under test and again for a fresh one to compare with, so both have the
    // same size and their positions can be compared.
    const auto open = [this] {
        auto made = std::make_unique<ReviewPane>(*screen, *screen->review(), services, nullptr, nullptr);
        made->resize(900, 2400);
        made->show();
        QApplication::processEvents();
        return made;
    };
    const std::unique_ptr<ReviewPane> pane = open();
    const auto spring = [&] { return pane->findChild<QVariantAnimation*>(QStringLiteral("ignoreSpring")); };
    // Where the verdict stands in the column, laid out now.
    const auto verdictTop = [](const ReviewPane& shown) {
        auto* content = shown.findChild<QWidget*>(QStringLiteral("reviewContent"));
        // A changed child only posts a request for a new layout. Activating it here gives current
        // geometry without running the event loop, which could also move the animation on.
        content->layout()->activate();
        return content->findChild<QWidget*>(QStringLiteral("reviewVerdict"))->geometry().top();
    };
    const auto ignore = [&](int id) {
        auto* card = pane->findChild<QWidget*>(QStringLiteral("finding%1").arg(id));
        ASSERT_TRUE(card);
        // The click can take the card away together with its buttons, so the loop returns at once
        // instead of going on to the next one.
        for (QAbstractButton* button : card->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("ignore"))
                return button->click();
        FAIL() << "no ignore on finding " << id;
    };

    // A card among others, then the last one of all.
    for (const QList<int>& ids : {QList<int>{1}, QList<int>{0, 2, 3, 4}}) {
        // Only the last id of a round is folded under observation. In {1} nothing goes before it;
        // in {0, 2, 3, 4} the first three go at once and 4 folds as the last of all five.
        SCOPED_TRACE(ids.last());
        // Motion is reduced for the leading ids so that no fold is still running when the starting
        // position is measured.
        Defaults::shared().set(ReduceMotion::settingKey(), true);
        for (const int id : ids.first(ids.size() - 1))
            ignore(id);
        settleChanges();
        EXPECT_FALSE(spring()) << "with motion reduced a card goes at once";
        Defaults::shared().set(ReduceMotion::settingKey(), false);
        const int before = verdictTop(*pane);
        ignore(ids.last());
        settleChanges();
        // The finding's name is gone from the pane at once, while the verdict below shows that its
        // room is still held.
        EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("finding%1").arg(ids.last())));
        ASSERT_TRUE(spring());
        // Settling may have let the animation run on. Pausing it and going back to 0 makes the
        // comparison with the starting position exact.
        spring()->pause();
        spring()->setCurrentTime(0);
        EXPECT_EQ(verdictTop(*pane), before) << "it starts where it stood";
        spring()->setCurrentTime(spring()->duration() / 5);
        const int folding = verdictTop(*pane);
        EXPECT_LT(folding, before);
        // Multiplied before dividing, as these are whole numbers: a duration of 400 gives 380,
        // while 19 / 20 on its own would be 0.
        spring()->setCurrentTime(spring()->duration() * 19 / 20);
        EXPECT_LT(verdictTop(*pane), folding);
        spring()->setCurrentTime(spring()->duration());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(spring());
        // Whatever held the room during the fold must be deleted too, or it would go on taking
        // space in the column.
        EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("ignoredFinding")));
        EXPECT_EQ(verdictTop(*pane), verdictTop(*open())) << "it ends as if never there";
    }
    Defaults::shared().remove(ReduceMotion::settingKey());
}

TEST_F(FindingNotesTest, ANotesExplanationsAreSelectedByADragAndCopied)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    const int card = cardOf(document);
    const ChangesFindingNote& thirty = document.pieces()[card].card->notes[30];
    // The positions below are computed from this font, so it has to match the one the note is
    // painted with.
    const QFontMetricsF metrics(monoFont(12.5));
    const QRect note = document.noteArea(card, 30);
    // The explanations start after the speaker's name, inside the block's padding.
    const double textLeft = note.left() + thirty.gutter + 4 + 2 + 14 + metrics.horizontalAdvance(thirty.speaker) + 10;
    const int firstLine = note.top() + 6 + 12 + int(metrics.height() / 2);
    const QPoint start(int(std::ceil(textLeft)) + 1, firstLine);
    // "Thirtieth" has nine letters in a fixed-width font, so 9.2 widths end just past the ninth.
    // With letters 7.5 wide that is 69, where the ninth ends at 67.5 and the tenth at 75.
    const QPoint ninth(int(textLeft + 9.2 * metrics.horizontalAdvance(u'x')), firstLine);
    document.viewport()->repaint();
    // Taken before the drag and cropped to the note, as the reference for both comparisons below.
    const QImage unselected = document.viewport()->grab().toImage().copy(note);

    QTest::mousePress(document.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(document.viewport(), ninth);
    QTest::mouseRelease(document.viewport(), Qt::LeftButton, {}, ninth);
    EXPECT_EQ(document.selectedText(), QStringLiteral("Thirtieth"));
    document.viewport()->repaint();
    const QImage selected = document.viewport()->grab().toImage();
    EXPECT_NE(selected.copy(note), unselected) << "the selection shows";
    // Behind the selected letters, above their glyphs: a fill that stands out from the note's.
    const QColor behind = selected.pixelColor(start.x() + 2, int(firstLine - metrics.height() / 2) + 1);
    // The reference image is cropped to the note, so the note's corner is subtracted to reach the
    // same pixel as in the full picture.
    const QColor fill =
        unselected.pixelColor(start.x() + 2 - note.left(), int(firstLine - metrics.height() / 2) + 1 - note.top());
    // Blue counts for little in qGray(), so its difference is added separately to let a bluish
    // tint count. A fill of (240, 240, 240) against (180, 210, 255) gives 34 in grey and 15 in
    // blue, 49 in all, which passes.
    EXPECT_GT(std::abs(qGray(behind.rgb()) - qGray(fill.rgb())) + std::abs(behind.blue() - fill.blue()), 40)
        << "selection " << behind.name().toStdString() << " on the note's " << fill.name().toStdString();
    QTest::keyClick(&document, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Thirtieth"));

    // Down past the last explanation: both, one a line.
    const QPoint end = note.bottomRight() - QPoint(4, 4);
    QTest::mousePress(document.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(document.viewport(), end);
    QTest::mouseRelease(document.viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(document.selectedText(), QStringLiteral("Thirtieth is spelled out.\nAnd it is lower case."));

    // A click elsewhere lets it go.
    const QRect line = document.lineArea(card, offsetOf(document, card, 3));
    QTest::mouseClick(document.viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_TRUE(document.selectedText().isEmpty());
}

TEST_F(FindingNotesTest, TabReachesANotesButtonsWithARingAndSpacePressesThem)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    int card = cardOf(document);
    const QRect ignoreSecond = document.noteButtonArea(card, 2, {0, Action::ignore});
    ASSERT_FALSE(ignoreSecond.isEmpty());

    // Tab into the document, then on along its painted buttons until the
    // keyboard stands on the first note's "ignore".
    QWidget* before = new QPushButton(QStringLiteral("before"), pane.get());
    before->show();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    int tabs = 0;
    // Other widgets may come first in the tab order, so the test tabs until the document has the
    // keyboard. The limit of 20 turns a focus chain that never gets there into a failure instead
    // of an endless loop.
    while (QApplication::focusWidget() != &document && tabs++ < 20)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &document);
    ASSERT_FALSE(document.keyButtonArea().isEmpty()) << "tabbing in stands on the first button";
    // Here Tab moves between painted buttons, which are not widgets, so progress is read from
    // keyButtonArea() and not from the focus widget.
    for (tabs = 0; document.keyButtonArea() != ignoreSecond && tabs < 20; ++tabs)
        QTest::keyClick(&document, Qt::Key_Tab);
    ASSERT_EQ(document.keyButtonArea(), ignoreSecond);
    EXPECT_EQ(QApplication::focusWidget(), &document) << "Tab stays among the buttons";

    // The ring is drawn around it: the rim just outside the button changes.
    document.viewport()->repaint();
    const QImage ringed = document.viewport()->grab().toImage();
    // Two pixels wider on each side than the button: one of 40 by 20 gives a rim of 44 by 24. The
    // same crop is compared with and without the keyboard focus.
    const QRect rim = ignoreSecond.adjusted(-2, -2, 2, 2);
    document.clearFocus();
    document.viewport()->repaint();
    const QImage plain = document.viewport()->grab().toImage();
    EXPECT_NE(ringed.copy(rim), plain.copy(rim));

    // Clearing the focus for the plain picture must not lose the button. Space is pressed with no
    // further Tab, so it works only if the keyboard still stands on "ignore".
    document.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&document, Qt::Key_Space);
    settleChanges();
    card = cardOf(document);
    EXPECT_EQ(document.noteLines(card), QList<qint64>{30}) << "Space pressed ignore";

    // A screen reader finds the other note's buttons as actions of its row.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&document);
    ASSERT_NE(list, nullptr);
    QAccessibleActionInterface* noteRow = nullptr;
    // The row is found by what a reader would say for it, since its position depends on the lines
    // around it. The loop stops at the first match.
    for (int i = 0; i < list->childCount() && !noteRow; ++i) {
        QAccessibleInterface* row = list->child(i);
        if (row && row->text(QAccessible::Name).contains(QStringLiteral("Thirtieth is spelled out")))
            noteRow = row->actionInterface();
    }
    ASSERT_NE(noteRow, nullptr);
    const QStringList actions = noteRow->actionNames();
    // The note has two findings, so "ignore" alone would be ambiguous. The action's name must also
    // mention the finding it belongs to.
    const auto ignore = std::find_if(actions.cbegin(), actions.cend(), [](const QString& name) {
        return name.startsWith(QStringLiteral("ignore")) && name.contains(QStringLiteral("lower case"));
    });
    ASSERT_NE(ignore, actions.cend()) << actions.join(QStringLiteral(" | ")).toStdString();
    noteRow->doAction(*ignore);
    settleChanges();
    // One was ignored by Space and one by the accessible action; both end up in the same set of
    // the review.
    ASSERT_EQ(screen->review()->ignored().size(), 2);
}

TEST_F(FindingNotesTest, FixItRunsTheAgentOnThatFindingAloneAndTheDiffShowsItsEdit)
{
    reviewedChanges("sed -i 's/^second$/line 2/' src/long.txt");
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    click(document, document.noteButtonArea(cardOf(document), 2, {0, Action::fix}));
    SelfReview* review = screen->review();
    EXPECT_EQ(review->state(), SelfReview::State::of(Kind::fixing));
    EXPECT_EQ(review->sentToFix(), QSet<int>{0});
    settleChanges();
    EXPECT_TRUE(document.noteLines(cardOf(document)).isEmpty()) << "no notes while the fix runs";

    // The state alone is not enough: the undo below works on the copy, so the test also waits
    // until no operation holds it.
    ASSERT_TRUE(waitUntil([&] { return review->state().is(Kind::fixed) && !copy->busy(); }, 30000))
        << review->state().text.toStdString();
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Claude Code changed 1 file. Nothing is committed."));
    // Run 0 was the review, so run 1 is the fix, and the prompt is its argument at index 1.
    // value() gives an empty string when there was no such run, so the check fails without reading
    // out of range.
    const QString prompt = fakes.invocations(QStringLiteral("claude")).value(1).value(1);
    EXPECT_TRUE(prompt.contains(QStringLiteral("- src/long.txt:2: Second breaks the count.")));
    EXPECT_FALSE(prompt.contains(QStringLiteral("Thirtieth"))) << "only the finding pressed";
    // The pane is not told to reload; it has to notice the agent's edit itself. "+second" is the
    // added line in the diff's text.
    ASSERT_TRUE(waitUntil([&] { return !pane->load().text()->contains(QStringLiteral("+second")); }));
    settleChanges();

    // Undoing writes the file back and returns the review to done. The reloaded text then has
    // "+second" again, and the notes find their lines.
    review->undoFix(*copy, model.overlays());
    ASSERT_TRUE(waitUntil([&] { return review->state().is(Kind::done) && !copy->busy(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return pane->load().text()->contains(QStringLiteral("+second")); }));
    settleChanges();
    EXPECT_EQ(document.noteLines(cardOf(document)), (QList<qint64>{2, 30})) << "the undo brings the notes back";
}

TEST_F(FindingNotesTest, WhileTheCloneIsBusyFixItIsDisabledButIgnoreWorks)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    // Stands for an operation of unknown length: the clone stays busy until this promise is
    // finished, so the checks in between need no timing.
    auto release = std::make_shared<QPromise<void>>();
    release->start();
    // The future is passed as an argument and not captured. A coroutine's frame keeps its
    // arguments, while captures live in the lambda object, which is gone after this statement.
    [](WorkingCopy& copy, QFuture<void> released) -> QCoro::Task<> {
        auto holding = copy.perform(QStringLiteral("committing"), [released]() -> QCoro::Task<> {
            // Copied out of the capture before the first suspension, so the wait does not depend
            // on the lambda object staying alive.
            QFuture<void> waiting = released;
            co_await waiting;
        });
        co_await std::move(holding);
    }(*copy, release->future());
    settleChanges();
    const int card = cardOf(document);
    const ChangesFindingNote& two = document.pieces()[card].card->notes[2];
    EXPECT_FALSE(two.buttonsOf(two.findings[0]).value(0).enabled);
    const QRect fix = document.noteButtonArea(card, 2, {0, Action::fix});
    // The button is disabled but still painted, so its area can be clicked. The state staying at
    // done shows that the click started no fix.
    QTest::mouseClick(document.viewport(), Qt::LeftButton, {}, fix.center());
    EXPECT_EQ(screen->review()->state(), SelfReview::State::of(Kind::done));
    click(document, document.noteButtonArea(card, 2, {0, Action::ignore}));
    EXPECT_TRUE(screen->review()->ignored().contains(0));
    // Ends the held operation. The test waits for that, so nothing is still working on the copy
    // when the fixture is taken down.
    release->finish();
    EXPECT_TRUE(waitUntil([&] { return !copy->busy(); }));
}

TEST_F(FindingNotesTest, TheAllChangesPaneShowsTheSummaryTheFileNotesAndTheFindings)
{
    reviewedChanges();
    auto pane = std::make_unique<AllChanges>(*screen, services, nullptr, nullptr);
    pane->resize(900, 640);
    pane->show();
    // Two files are changed, src/long.txt and the untracked notes.txt, and both texts must be
    // loaded before the pieces are read.
    ASSERT_TRUE(waitUntil([&] { return pane->load().texts().size() == 2; }));
    settleChanges();
    HunkDocument& document = *pane->document();
    const QStringList texts = document.texts();
    // The first piece is the summary of the whole review, spoken by the same name as the findings;
    // a file's own note comes later in the list.
    EXPECT_EQ(texts.value(0), QStringLiteral("Renames two lines."));
    EXPECT_EQ(document.pieces().first().speaker, QStringLiteral("claude"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Spells two lines differently.")));
    // Collected per card, one list for each file, because this pane shows several cards in one
    // document.
    QList<QList<qint64>> notes;
    for (int p = 0; p < document.pieces().size(); ++p)
        if (document.pieces()[p].kind == HunkPiece::Kind::card)
            notes.append(document.noteLines(p));
    // notes.txt (untracked, line 1) and src/long.txt, in the pane's order.
    EXPECT_TRUE(notes.contains(QList<qint64>{1}));
    EXPECT_TRUE(notes.contains((QList<qint64>{2, 30})));

    // Stopping the review while the pane is open must take the summary and the notes out of it
    // again, leaving the plain diff.
    screen->stopReview();
    settleChanges();
    EXPECT_NE(document.texts().value(0), QStringLiteral("Renames two lines."));
    // Pieces that are no cards are asked as well, and must answer with an empty list.
    for (int p = 0; p < document.pieces().size(); ++p)
        EXPECT_TRUE(document.noteLines(p).isEmpty());
}

TEST_F(FindingNotesTest, ThePanesButtonsShowTheLinesAndGiveWayToFixingWhileTheirFindingIsFixed)
{
    // The fix waits in a loop until the file "go" appears, which holds the review in its fixing
    // state for as long as the test looks at it. Only then does it rewrite notes.txt, so the fix
    // has an edit to show.
    reviewedChanges("while [ ! -f \"$FAKE_DIR/go\" ]; do sleep 0.05; done\nprintf 'x\\n' > notes.txt");
    SelfReview& review = *screen->review();
    const QList<SelfReview::Finding> findings = review.findings();
    ChangesFindingButtons first(*screen, review, findings[0], true, services);
    ChangesFindingButtons second(*screen, review, findings[1], true, services);
    // The middle label is shorter here than in a diff's note, where it is "show me where".
    EXPECT_EQ(
        first.labels(), (QStringList{QStringLiteral("Fix it"), QStringLiteral("show me"), QStringLiteral("ignore")}));
    QStringList names;
    QStringList descriptions;
    // The buttons come in the order of the labels, so index 1 is "show me". Its name repeats the
    // visible text, and the description carries the rest.
    for (QAbstractButton* button : first.findChildren<QAbstractButton*>()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
        names.append(access->text(QAccessible::Name));
        descriptions.append(access->text(QAccessible::Description));
    }
    EXPECT_EQ(names, first.labels()) << "a reader says what the button says";
    EXPECT_EQ(descriptions.value(1), QStringLiteral("Show the lines"));
    int shows = 0;
    // Going to the lines is left to whoever listens: the buttons only send the signal, once for
    // one press.
    QObject::connect(&first, &ChangesFindingButtons::showRequested, [&] { ++shows; });
    first.press(Action::go);
    EXPECT_EQ(shows, 1);

    first.press(Action::fix);
    settleChanges();
    // The one label replaces all three buttons for the finding being fixed. The other finding
    // keeps its own, with "Fix it" disabled and "ignore" still usable.
    EXPECT_EQ(first.labels(), QStringList{QStringLiteral("fixing…")});
    EXPECT_EQ(second.labels().value(0), QStringLiteral("Fix it"));
    const QList<QAbstractButton*> buttons = second.findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_FALSE(buttons[0]->isEnabled()) << "one fix at a time";
    EXPECT_TRUE(buttons[2]->isEnabled());

    // Creating the file lets the waiting fix go on. Without it the wait below would run into its
    // time limit.
    writeFile(fakes.path() + QStringLiteral("/go"), "");
    ASSERT_TRUE(waitUntil([&] { return review.state().is(Kind::fixed) && !copy->busy(); }, 30000));
    settleChanges();
    EXPECT_EQ(first.labels().value(0), QStringLiteral("Fix it"));
}

TEST_F(FindingNotesTest, CodeSelectedAcrossANoteCopiesWithoutIt)
{
    reviewedChanges();
    const auto pane = openFile(QStringLiteral("src/long.txt"));
    HunkDocument& document = *pane->document();
    const int card = cardOf(document);
    const QRect first = document.lineArea(card, offsetOf(document, card, 1));
    const QRect last = document.lineArea(card, offsetOf(document, card, 3));
    QTest::mousePress(document.viewport(), Qt::LeftButton, {}, QPoint(first.left() + 5, first.center().y()));
    QTest::mouseMove(document.viewport(), QPoint(last.right() - 4, last.center().y()));
    QTest::mouseRelease(document.viewport(), Qt::LeftButton, {}, QPoint(last.right() - 4, last.center().y()));
    EXPECT_EQ(document.selectedText(), QStringLiteral("line 1\nline 2\nsecond\nline 3"));
}

}
