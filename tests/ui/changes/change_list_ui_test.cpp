/*
 * Stacks the header, banner and change list in a window as one column over a real clone, and
 * checks them through mouse clicks, screen reader actions and keyboard commands. The header and
 * the list share one ChangesSplit, which holds the selection and starts the staging, while the
 * banner works from the screen. A row's key is its side and path, "w:" for not staged and "s:" for
 * staged, so staging a file gives it a new key. Edits on disk need refresh() before the column
 * shows them, and operations need settle() before their result is read.
 */
#include "changes/changes_requests.h"
#include "changes/changes_split.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "support/ui_snapshot.h"
#include "ui/changes/change_list_view.h"
#include "ui/changes/change_row.h"
#include "ui/changes/changes_column_header.h"
#include "ui/changes/in_progress_banner.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/plain_button.h"
#include "support/changes_screen_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// The file column as the split view stacks it, over a real clone.
class ChangeListUiTest : public ChangesScreenFixture {
protected:
    // The callbacks keep the tests from starting other programs: preferred finds no app, open is
    // empty and reveal does nothing.
    ChangeListUiTest()
        : overlays(clock)
        , split(*screen, overlays, requests,
              {.preferred = [] { return std::optional<LocalApp>(); },
                  .open = {},
                  .reveal = [](const QString&, const QString&) {}})
    {
        auto* column = new QVBoxLayout(&window);
        // The split view's column gives its parts room at the sides.
        column->setContentsMargins(10, 0, 10, 0);
        column->setSpacing(0);
        header = new ChangesColumnHeader(split, *screen);
        banner = new InProgressBanner(*screen);
        list = new ChangeListView(split, *screen);
        column->addWidget(header);
        column->addWidget(banner);
        column->addWidget(list, 1);
        new OverlayLayer(&window, overlays, clock);
        // The window is low enough that a long list has to scroll, which the scrolling test relies
        // on.
        window.resize(360, 420);
        window.show();
        QApplication::processEvents();
    }

    // Waits for the attempts the split has started to end, then lets pending events reach the
    // widgets.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return split.attemptsRunning() == 0; }));
        QApplication::processEvents();
    }
    // A missing key records a failure and gives an empty rectangle, so the empty optional is never
    // read.
    QRectF rowFrame(const QString& id) const
    {
        const std::optional<qsizetype> row = list->rowOfKey(id);
        EXPECT_TRUE(row) << id.toStdString();
        return row ? list->rowRect(*row) : QRectF();
    }
    // Plays the list's running scroll spring to its end.
    void finishScroll()
    {
        // Jumps each running spring to its full duration, so no test has to wait for the animation
        // in real time.
        for (QVariantAnimation* spring : list->findChildren<QVariantAnimation*>(QStringLiteral("scrollSpring"))) {
            if (spring->state() == QAbstractAnimation::Running)
                spring->setCurrentTime(spring->duration());
        }
        QApplication::processEvents();
    }
    void click(QPointF point) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point.toPoint()); }

    // The order of these members matters. split is built from overlays and requests, so they come
    // first; window comes after split, so the widgets it owns are destroyed while split still
    // exists.
    Overlays overlays;
    ChangesRequests requests;
    ChangesSplit split;
    QWidget window;
    ChangesColumnHeader* header;
    InProgressBanner* banner;
    ChangeListView* list;
};

TEST_F(ChangeListUiTest, ClickingARowShowsItAndItsCheckBoxStagesIt)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    write(QStringLiteral("src/deep/folder/new.txt"), "new\n");
    refresh();
    QApplication::processEvents();
    // Nothing picked: the first row is marked.
    EXPECT_EQ(list->selectedKey(), QStringLiteral("w:README.md"));

    click(rowFrame(QStringLiteral("w:src/app.txt")).center() + QPointF(60, 0));
    settleChanges();
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/app.txt"));
    EXPECT_EQ(list->selectedKey(), QStringLiteral("w:src/app.txt"));

    // The check box of a row that is not shown stages it and picks nothing.
    const GitChange readme = unstagedChange(QStringLiteral("README.md"));
    // The check box is located from the row's own rectangle, so the click follows the layout
    // instead of a fixed offset.
    click(changeRowFrames(readme, rowFrame(readme.id())).check.center());
    settle();
    EXPECT_EQ(ids(copy->status().staged), QStringList{QStringLiteral("s:README.md")});
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/app.txt"));
    split.setSelected(QStringLiteral("s:README.md"));
    QApplication::processEvents();
    // One staged file and two unstaged ones make three.
    EXPECT_EQ(header->content().count, 3);
    EXPECT_EQ(header->content().word, QStringLiteral("files"));
    saveSnapshot(window, QStringLiteral("changes"), QStringLiteral("list_staged_and_unstaged"));
    window.resize(250, 420);
    QApplication::processEvents();
    saveSnapshot(window, QStringLiteral("changes"), QStringLiteral("list_narrow"));

    // The argument tells the sections apart: false is the button that stages all, true the one
    // that unstages all.
    click(list->sectionButtonFrame(false).center());
    settle();
    EXPECT_EQ(copy->status().unstaged.size(), 0);
    click(list->sectionButtonFrame(true).center());
    settle();
    EXPECT_EQ(copy->status().staged.size(), 0);
}

TEST_F(ChangeListUiTest, AReaderStagesARowByItsCheckBoxNamedForTheFile)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    QApplication::processEvents();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(list);
    // Reader children are numbered like the list's rows, so a key is first turned into its row
    // number.
    const auto rowOf = [&](const QString& id) { return reader->child(int(list->rowOfKey(id).value_or(-1))); };
    QAccessibleInterface* app = rowOf(QStringLiteral("w:src/app.txt"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->role(), QAccessible::ListItem);
    EXPECT_TRUE(app->actionInterface()->actionNames().contains(QStringLiteral("Stage app.txt")))
        << app->actionInterface()->actionNames().join(u'|').toStdString();
    // Nothing has been picked, so README.md, the first row, is the marked one and this row is not.
    EXPECT_FALSE(app->state().selected);
    app->actionInterface()->doAction(QStringLiteral("Stage app.txt"));
    settle();
    EXPECT_EQ(ids(copy->status().staged), QStringList{QStringLiteral("s:src/app.txt")});

    split.setSelected(QStringLiteral("s:src/app.txt"));
    QApplication::processEvents();
    // Looked up again because staging gave the row a new key, and its action now reads "Unstage".
    QAccessibleInterface* staged = rowOf(QStringLiteral("s:src/app.txt"));
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->actionInterface()->actionNames().contains(QStringLiteral("Unstage app.txt")));
    EXPECT_TRUE(staged->state().selected) << "the shown change";
}

TEST_F(ChangeListUiTest, ARightClickOpensTheRowMenu)
{
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    QApplication::processEvents();
    QTest::mouseClick(
        list->viewport(), Qt::RightButton, {}, rowFrame(QStringLiteral("w:src/app.txt")).center().toPoint());
    ASSERT_TRUE(overlays.dropdown());
    // The menu's id carries the row's key, which shows that it was opened for the row under the
    // pointer.
    EXPECT_EQ(overlays.dropdown()->id, QStringLiteral("change:w:src/app.txt"));
    QStringList titles;
    for (const DropItem& item : overlays.dropdown()->items)
        titles.append(item.title);
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Stage"), QStringLiteral("Discard changes…"), QStringLiteral("Open in your editor"),
            QStringLiteral("Show in folder"), QStringLiteral("Copy path")}));
}

TEST_F(ChangeListUiTest, SectionButtonsRestWhileAnOperationRuns)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    QApplication::processEvents();
    // The button's place is taken before the operation starts, so the later click lands where it
    // stood at rest.
    const QPointF stageAll = list->sectionButtonFrame(false).center();
    split.stageChange(unstagedChange(QStringLiteral("README.md")));
    ASSERT_TRUE(copy->busy());
    click(stageAll);
    settle();
    // Had the click worked, src/app.txt would be staged too. It is ignored without a toast.
    EXPECT_EQ(ids(copy->status().staged), QStringList{QStringLiteral("s:README.md")});
    EXPECT_EQ(overlays.toast(), std::nullopt);
}

TEST_F(ChangeListUiTest, SectionsAreTitledAndCountedAsTheStatusGoes)
{
    // Boils the entries down to one string a section, such as "changes  1/stage all", or "empty"
    // when there is nothing to list. File rows are left out.
    const auto titles = [&] {
        QStringList out;
        for (const ChangeListView::Entry& entry : list->entries()) {
            if (entry.kind == ChangeListView::Entry::Kind::header)
                out.append(entry.title + u'/' + entry.button);
            if (entry.kind == ChangeListView::Entry::Kind::empty)
                out.append(QStringLiteral("empty"));
        }
        return out;
    };
    EXPECT_EQ(titles(), QStringList{QStringLiteral("empty")});
    EXPECT_EQ(header->content().count, 0);

    write(QStringLiteral("README.md"), "# Site, edited\n");
    refresh();
    // With nothing staged the section is called "changes"; the names "staged" and "not staged"
    // appear once both sides have entries.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("changes  1/stage all")});
    EXPECT_EQ(header->content().word, QStringLiteral("file"));

    // Staging the file and then editing it again puts the same path on both sides.
    git({QStringLiteral("add"), QStringLiteral("README.md")});
    write(QStringLiteral("README.md"), "# Site, edited twice\n");
    refresh();
    EXPECT_EQ(
        titles(), (QStringList{QStringLiteral("staged  1/unstage all"), QStringLiteral("not staged  1/stage all")}));
    // One file on both sides counts once in the header.
    EXPECT_EQ(header->content().count, 1);
}

TEST_F(ChangeListUiTest, TheSelectionSpringsIntoView)
{
    // Numbers are padded to two digits so that sorting by name matches the count and file39.txt
    // comes last.
    for (int i = 0; i < 40; ++i)
        write(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')), "new\n");
    refresh();
    QApplication::processEvents();
    // The first row is marked at the start, so going back from it wraps round to the last.
    requests.setCommand(ChangesCommand{ChangesKey::previous});
    settleChanges();
    // The row's frame is final only once the spring has run out.
    finishScroll();
    const QRectF last = rowFrame(QStringLiteral("w:file39.txt"));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), list->viewport()->height());
    // Shows that the list really scrolled, so the last row was not in view from the start.
    EXPECT_GT(list->verticalScrollBar()->value(), 0);

    // Staged, it moves to the top of the list and the list follows it.
    requests.setCommand(ChangesCommand{ChangesKey::toggle});
    settle();
    // The selection moves with the file from its "w:" key to its "s:" key.
    EXPECT_EQ(split.selected(), QStringLiteral("s:file39.txt"));
    finishScroll();
    const QRectF staged = rowFrame(QStringLiteral("s:file39.txt"));
    EXPECT_GE(staged.top(), 0);
    EXPECT_EQ(list->selectedKey(), QStringLiteral("s:file39.txt"));
}

TEST_F(ChangeListUiTest, TheBannerAndHeaderFollowTheClone)
{
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(header->reviewButton()->isHidden());
    // Setting the hook is enough to show the button, even though it names no agent.
    split.setReviewHook({.agent = [] { return std::optional<Agent>(); }});
    settleChanges();
    EXPECT_FALSE(header->reviewButton()->isHidden());

    // Both branches change src/app.txt in different ways, which makes the merge conflict.
    // README.md is changed on main alone, so its uncommitted edit does not stop the merge from
    // starting.
    git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")});
    write(QStringLiteral("src/app.txt"), "theirs\n");
    commitAll(QStringLiteral("Theirs"));
    git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    write(QStringLiteral("src/app.txt"), "ours\n");
    write(QStringLiteral("README.md"), "# Ours\n");
    commitAll(QStringLiteral("Ours"));
    write(QStringLiteral("README.md"), "# Ours, edited\n");
    // A merge that stops on a conflict exits with an error, which is the outcome wanted here, so
    // it goes through tryGit.
    TempRepo::tryGit(clonePath, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")});
    refresh();
    QApplication::processEvents();
    EXPECT_FALSE(banner->isHidden());
    // The count is 1 because only src/app.txt is in conflict; the edited README.md does not add to
    // it.
    EXPECT_EQ(banner->text(), ChangesSplit::inProgressText(QStringLiteral("merging"), 1));
    saveSnapshot(window, QStringLiteral("changes"), QStringLiteral("conflict_banner"));
    // A banner made during the merge shows with the column it joins, not as a window.
    auto* late = new InProgressBanner(*screen);
    EXPECT_FALSE(late->isVisible());
    // Joining the layout makes the window its parent, which owns it from here on.
    window.layout()->addWidget(late);
    EXPECT_TRUE(late->isVisible());

    QTest::mouseClick(header->openButton(), Qt::LeftButton);
    EXPECT_TRUE(overlays.toast()->startsWith(QStringLiteral("Opening ")));
}

}
