/*
 * Checks what a ReviewPane displays for the states of a SelfReview and what its checklist does to
 * a working copy. ReviewPaneTest sets the review's state by hand, lets pending work settle, then
 * reads back the visible labels, the header statistics and the icon. ReviewPaneCloneTest needs
 * files that really get staged, so it builds its own model, review and pane over the clone of
 * DiffPaneFixture. In both, the pane is read only after a settling step, because it follows the
 * review and the copy with a delay.
 */
#include "ui/changes/review_pane.h"

#include "agents/agent.h"
#include "changes/changes_screen_state.h"
#include "changes/review/self_review.h"
#include "root/app_model.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/changes/diff_pane_fixture.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "workingcopy/working_copy.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace review_pane_ui_test {

using Kind = SelfReview::State::Kind;

// A pane over a review moved by hand through its states, on a copy that never
// runs git.
class ReviewPaneTest : public ::testing::Test {
protected:
    ReviewPaneTest()
    {
        // Wide enough for all the header statistics; the narrow-header test shrinks the pane from
        // here.
        pane.resize(900, 600);
        pane.show();
        settle();
    }

    // The extra pass of the event loop delivers events still queued once settleChanges returns, so
    // the readers below see the new state and not the previous one.
    void settle()
    {
        settleChanges();
        QApplication::processEvents();
    }
    // isVisibleTo asks about visibility relative to the pane, so a label inside a hidden part is
    // left out as well. A plain QLabel without an accessible name adds an empty string, which does
    // no harm because the tests look for particular texts.
    QStringList texts() const
    {
        QStringList out;
        // The checklist's rows are styled text, named by their plain words.
        for (const QLabel* label : pane.findChildren<QLabel*>())
            if (label->isVisibleTo(&pane))
                out.append(qobject_cast<const KitLabel*>(label) ? qobject_cast<const KitLabel*>(label)->givenText()
                                                                : label->accessibleName());
        return out;
    }
    // A missing icon and a hidden one both give a null string. QString treats null and empty as
    // equal, so a case that expects no icon can write "".
    QString icon() const
    {
        const HoverIcon* shown = pane.findChild<HoverIcon*>();
        return shown && shown->isVisibleTo(&pane) ? shown->objectName() : QString();
    }

    // The order of these members matters: they are built top to bottom and destroyed in reverse,
    // and each initialiser uses members above it. The pane needs the screen, the review and the
    // services, so it comes last and goes first.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), clock, model.reviewDrafts()};
    WorkingCopy copy{Records::repo(QStringLiteral("octo/site")), QStringLiteral("/nowhere"), clock};
    ChangesScreenState screen{copy};
    SelfReview review{*Agent::find(QStringLiteral("gemini")), clock};
    ReviewPane pane{screen, review, services, nullptr, nullptr};
};

TEST_F(ReviewPaneTest, EachStateShowsItsLineStatisticAndIcon)
{
    // A text in shown or absent has to match a whole label, not a part of one. The absent texts
    // tell neighbouring states apart, such as reading from reviewing, and pin the short name:
    // "gemini is reading …" must appear and "Gemini CLI is reading …" must not. In the Fixed case
    // the path src/a.txt is shown by its file name, a.txt.
    const struct {
        const char* name;
        SelfReview::State state;
        const char* stat;
        const char* icon;
        QStringList shown;
        QStringList absent;
    } cases[] = {
        {"Reading", SelfReview::State::of(Kind::reading), "review working…", "stopReview",
            {"reading your changes…", "0s"}, {"before you commit"}},
        {"Reviewing", SelfReview::State::of(Kind::reviewing), "review working…", "stopReview",
            {"gemini is reading …", "It reads only: nothing in your clone changes. This takes a minute or two."},
            {"reading your changes…", "Gemini CLI is reading …"}},
        {"Fixing", SelfReview::State::of(Kind::fixing), "review done", "",
            {"Nothing stood out.", "before you commit", "No message yet.", "write one →"}, {"look at this first"}},
        {"FixedNothing", SelfReview::State::fixedFiles({}), "review done", "reviewAgain",
            {"gemini didn't change any files", "nothing committed", "Nothing stood out."},
            {"Gemini CLI didn't change any files"}},
        {"Fixed", SelfReview::State::fixedFiles({"src/a.txt", "b.txt"}), "review done", "reviewAgain",
            {"Fixed: changed a.txt, b.txt"}, {}},
        {"Failed", SelfReview::State::failed("gemini ran out of time."), "review done", "reviewAgain",
            {"✕", "gemini ran out of time."}, {"before you commit", "Nothing stood out."}},
    };
    // One pane passes through all the states in turn, so the absent texts also prove that labels
    // of the previous state are gone.
    for (const auto& c : cases) {
        review.setState(c.state);
        settle();
        const QStringList shown = texts();
        EXPECT_TRUE(pane.statsShown().contains(QString::fromUtf8(c.stat))) << c.name;
        EXPECT_TRUE(pane.statsShown().contains(QStringLiteral("of what isn't on main yet"))) << c.name;
        EXPECT_EQ(icon(), QString::fromUtf8(c.icon)) << c.name;
        for (const QString& text : c.shown)
            EXPECT_TRUE(shown.contains(text))
                << c.name << ": " << text.toStdString() << " in " << shown.join(u'|').toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(shown.contains(text)) << c.name << ": " << text.toStdString();
    }
}

TEST_F(ReviewPaneTest, ANarrowHeaderDropsTheScopeFirst)
{
    // The cost is printed with two decimals: 0.5 becomes "cost $0.50".
    review.setCost(0.5);
    review.setState(SelfReview::State::failed(QStringLiteral("Stopped.")));
    settle();
    EXPECT_EQ(pane.statsShown(), (QStringList{"review done", "of what isn't on main yet", "by gemini", "cost $0.50"}));
    // At 330 pixels the four statistics no longer fit. Only the scope text goes; the other three
    // keep their order.
    pane.resize(330, 600);
    settle();
    EXPECT_EQ(pane.statsShown(), (QStringList{"review done", "by gemini", "cost $0.50"}));
}

TEST_F(ReviewPaneTest, ReviewingAgainWithoutAnAgentDoesNothing)
{
    review.setState(SelfReview::State::of(Kind::done));
    settle();
    pane.reviewAgain();
    // The screen's review is separate from the fixture's own, so null here means that no new
    // review was started. The empty toast shows that the refusal is silent.
    EXPECT_EQ(screen.review(), nullptr);
    EXPECT_EQ(model.overlays().toast(), std::nullopt);
}

class ReviewPaneCloneTest : public DiffPaneFixture { };

TEST_F(ReviewPaneCloneTest, AddingTheRestPutsTheLeftOutFilesIntoTheCommit)
{
    // Leaves one changed file staged and one unstaged, so the checklist has exactly one file to
    // offer.
    write(QStringLiteral("README.md"), "# Site, staged\n");
    git({QStringLiteral("add"), QStringLiteral("README.md")});
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
    refresh();
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), clock, model.reviewDrafts()};
    SelfReview review(*Agent::find(QStringLiteral("codex")), clock);
    review.setState(SelfReview::State::of(Kind::done));
    ReviewPane pane(*screen, review, services, nullptr, nullptr);
    pane.resize(900, 600);
    pane.show();
    settleChanges();

    // Looks the checklist up again on each call, so rows replaced after the click are read afresh.
    // KitLabels are skipped because only the styled labels carry their sentence as accessible
    // name.
    const auto rows = [&] {
        QStringList out;
        for (const QLabel* row : pane.findChild<QWidget*>(QStringLiteral("reviewChecklist"))->findChildren<QLabel*>())
            if (!qobject_cast<const KitLabel*>(row))
                out.append(row->accessibleName());
        return out;
    };
    EXPECT_EQ(rows().value(0), QStringLiteral("1 file isn't in this commit yet: app.txt."));
    PlainButton* add = nullptr;
    for (PlainButton* button : pane.findChildren<PlainButton*>())
        if (button->text() == QStringLiteral("add it →"))
            add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    // Staging finishes later than the click. Waiting for the copy to be idle as well as for an
    // empty unstaged list keeps the checks below from reading a status halfway through.
    ASSERT_TRUE(waitUntil([&] { return copy->status().unstaged.isEmpty() && !copy->busy(); }));
    settleChanges();
    EXPECT_EQ(
        ids(copy->status().staged), (QStringList{QStringLiteral("s:README.md"), QStringLiteral("s:src/app.txt")}));
    // value(0) gives an empty string when there are no rows, so this holds whether the row changed
    // its text or went away.
    EXPECT_FALSE(rows().value(0).contains(QStringLiteral("isn't in this commit")));
    EXPECT_EQ(model.overlays().toast(), std::nullopt);
}

}
}
