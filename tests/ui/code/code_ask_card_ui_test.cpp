/*
 * Checks the card that shows one question about a file and what the agent made of it: steps while
 * it works, then the answer, the file change and the actions. The fixture builds a mission whose
 * log already holds an earlier answer, and a card whose ask points at the place in that log where
 * its own question starts. Tests then alter the mission through MissionAccess and settle before
 * reading the card. Two parameterised suites cover which action buttons are offered and which diff
 * lines count as belonging to the asked file.
 */
#include "agenthelp/code_ask.h"
#include "support/case_name.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/code/code_ask_card.h"
#include "ui/code/code_file_change.h"
#include "ui/code/code_help_model.h"
#include "ui/code/code_steps.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/markdown/markdown_view.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_ask_card_ui_test {

using Kind = MissionLine::Kind;
using Status = Mission::Status::Kind;

// Shared by the ask, the recorded changes and the diff cases; a change belongs to the card only if
// its path equals this one.
const QString asked = QStringLiteral("src/cache.c");

class CodeAskCardTest : public ::testing::Test {
protected:
    CodeHelpModel state;

    // A code mission that had one earlier run, asked about lines 3-5 of the
    // cache, whose part of the log is `lines`.
    Mission* mission(const QList<MissionLine>& lines, Status status = Status::done)
    {
        QList<MissionLine> log{CodeHelpModel::line(Kind::agent, QStringLiteral("An earlier answer."), 1)};
        log += CodeHelpModel::line(Kind::prompt, QStringLiteral("Why so slow?"), 2);
        log += lines;
        return state.codeMission(QStringLiteral("Explain this repository"), log, status);
    }

    // The log from mission() is the earlier answer at index 0, the prompt at index 1, then the
    // given lines, so logStart 1 makes the card begin at its own question. Without a mission the
    // ask gets a fresh random id that matches none in the list, which is how a deleted mission
    // looks to the card.
    std::unique_ptr<CodeAskCard> card(Mission* mission)
    {
        const CodeAsk ask{.path = asked,
            .lines = LineSpan{3, 5},
            .question = QStringLiteral("Why so slow?"),
            .mission = mission ? mission->id() : QUuid::createUuid(),
            .logStart = 1};
        auto made = std::make_unique<CodeAskCard>(ask, state.repo, state.services());
        made->resize(720, 400);
        made->show();
        settleChanges();
        return made;
    }

    // Gives an empty string when there is no answer or no text view in it, so a comparison fails
    // with a readable message instead of a crash.
    static QString answerOf(const CodeAskCard& view)
    {
        const auto* text = view.answer() ? view.answer()->findChild<MarkdownView*>() : nullptr;
        return text ? text->text() : QString();
    }

    // Matches by type and object name. T may be a base class, which lets the actions test find
    // both kinds of button as QAbstractButton.
    template <class T>
    static T* find(const QWidget* root, const char* name)
    {
        const auto found = root->findChildren<T*>(QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(CodeAskCardTest, WhileTheAgentWorksShowsTheQuestionAndItsStepsOnly)
{
    Mission* m = mission({CodeHelpModel::line(Kind::step, QStringLiteral("Read src/cache.c"), 3)}, Status::running);
    // The change is recorded while the mission still runs, so the hidden file change below shows
    // that the card waits for the end of the run and not for the data.
    CodeHelpModel::setChanges(m, {asked});
    auto view = card(m);
    ASSERT_NE(view->steps(), nullptr);
    EXPECT_EQ(view->answer(), nullptr);
    EXPECT_EQ(view->actions(), nullptr);
    EXPECT_FALSE(view->fileChange()->isVisibleTo(view.get()));

    // The run ends: the steps give way to the answer, the change and the actions.
    MissionAccess(m).setLog(
        m->log() + QList<MissionLine>{CodeHelpModel::line(Kind::agent, QStringLiteral("It reads twice."), 4)});
    // The log gets its answer before the status turns to done, so the card never sees a finished
    // run without an answer.
    MissionAccess(m).setStatus(Mission::Status::of(Status::done));
    settleChanges();
    EXPECT_EQ(view->steps(), nullptr);
    EXPECT_EQ(answerOf(*view), QStringLiteral("It reads twice."));
    EXPECT_TRUE(view->fileChange()->isVisibleTo(view.get()));
    EXPECT_NE(view->actions(), nullptr);
}

TEST_F(CodeAskCardTest, AMissionThatFailedBeforeAnsweringShowsTheChangeAndTheActions)
{
    Mission* m = mission({CodeHelpModel::line(Kind::step, QStringLiteral("Edit src/cache.c"), 3),
        CodeHelpModel::line(Kind::error, QStringLiteral("claude exited with 1"), 4)});
    // mission() takes only a status kind, so a failure that carries a message has to be set
    // afterwards, before the card is made.
    MissionAccess(m).setStatus(Mission::Status::failed(QStringLiteral("claude exited with 1")));
    CodeHelpModel::setChanges(m, {asked});
    auto view = card(m);
    EXPECT_EQ(view->steps(), nullptr);
    EXPECT_EQ(view->answer(), nullptr) << "the earlier run's words are no answer to this question";
    EXPECT_TRUE(view->fileChange()->isVisibleTo(view.get()));
    ASSERT_NE(find<StyledButton>(view.get(), "askPropose"), nullptr);
    EXPECT_NE(find<PlainButton>(view.get(), "askTestFirst"), nullptr);
    auto* dismiss = find<PlainButton>(view.get(), "askDismiss");
    ASSERT_NE(dismiss, nullptr);
    // The tip promises the undo because the asked file is among the changed ones; without such a
    // change it is only "Hide it".
    EXPECT_EQ(dismiss->findChild<TipHover*>()->text(), QStringLiteral("Hide it, and undo its change to this file"));
    EXPECT_NE(find<QLabel>(view.get(), "askExplain"), nullptr);
}

TEST_F(CodeAskCardTest, OnlyTheAgentsLastMessageIsTheAnswer)
{
    // Two agent messages with a step between them: the first is talk on the way, and only the one
    // after the step counts.
    Mission* m = mission({CodeHelpModel::line(Kind::agent, QStringLiteral("Let me look."), 3),
        CodeHelpModel::line(Kind::step, QStringLiteral("Read src/cache.c"), 4),
        CodeHelpModel::line(Kind::agent, QStringLiteral("It walks the tree twice."), 5)});
    auto view = card(m);
    EXPECT_EQ(answerOf(*view), QStringLiteral("It walks the tree twice."));
}

TEST_F(CodeAskCardTest, AFollowUpInTheSamePlaceShowsItsOwnQuestionAndAnswer)
{
    Mission* m = mission({CodeHelpModel::line(Kind::agent, QStringLiteral("It reads twice.\nnext: cache it"), 3)});
    auto view = card(m);
    // The line starting with "next:" is taken out of the answer and becomes the step button.
    ASSERT_NE(find<StyledButton>(view.get(), "askStep"), nullptr);

    CodeAsk followUp = view->ask();
    followUp.question = QStringLiteral("Cache it");
    // Has to be read before the log grows. The log holds three lines here, so the follow-up starts
    // at index 3, which is where its prompt lands. Taken after the append, it would point past the
    // question and the step.
    followUp.logStart = m->log().size();
    MissionAccess(m).setLog(m->log()
        + QList<MissionLine>{CodeHelpModel::line(Kind::prompt, QStringLiteral("Cache it"), 10),
            CodeHelpModel::line(Kind::step, QStringLiteral("Edit src/cache.c"), 11)});
    MissionAccess(m).setStatus(Mission::Status::of(Status::running));
    view->setAsk(followUp);
    settleChanges();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("askQuestion"))->text(), QStringLiteral("Cache it"));
    EXPECT_NE(view->steps(), nullptr);
    EXPECT_EQ(view->answer(), nullptr) << "the earlier answer is not this question's";

    MissionAccess(m).setLog(
        m->log() + QList<MissionLine>{CodeHelpModel::line(Kind::agent, QStringLiteral("Cached."), 12)});
    MissionAccess(m).setStatus(Mission::Status::of(Status::done));
    settleChanges();
    EXPECT_EQ(answerOf(*view), QStringLiteral("Cached."));
    // The second answer has no "next:" line, so the button left by the first one must be gone.
    EXPECT_EQ(find<StyledButton>(view.get(), "askStep"), nullptr);
}

// One mission outcome and the buttons it should lead to. When no proposal button is expected,
// proposeEnabled is not checked. The tip also decides whether an explanation is expected: it is
// there unless the tip is plain "Hide it".
struct ActionCase {
    const char* name;
    QStringList changed;
    std::optional<QString> prURL;
    bool busy;
    QStringList shown; // object names of the first part's buttons
    bool proposeEnabled;
    QString tip;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class CodeAskCardActions : public CodeAskCardTest, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(CodeAskCardActions, OfferOneThingInOrderOfPrecedence)
{
    const ActionCase& c = GetParam();
    // The answer suggests a next step in all the cases, so a missing askStep button means that
    // something with precedence pushed it out.
    Mission* m = mission({CodeHelpModel::line(Kind::agent, QStringLiteral("Cached now.\nnext: run the tests"), 3)});
    CodeHelpModel::setChanges(m, c.changed);
    MissionAccess(m).setPrURL(c.prURL);
    MissionAccess(m).setBusy(c.busy);
    auto view = card(m);
    EXPECT_EQ(answerOf(*view), QStringLiteral("Cached now.")) << "the step line is not part of the text";
    QStringList shown;
    // The names are collected in the order of this list and not by their position on the card, so
    // the expected lists must follow the same order.
    for (const char* name : {"askOpened", "askPropose", "askTestFirst", "askStep"})
        if (find<QAbstractButton>(view.get(), name))
            shown.append(QString::fromLatin1(name));
    EXPECT_EQ(shown, c.shown);
    if (auto* propose = find<StyledButton>(view.get(), "askPropose")) {
        EXPECT_EQ(propose->isEnabled(), c.proposeEnabled);
    }
    if (auto* step = find<StyledButton>(view.get(), "askStep")) {
        // "run the tests" from the log gets a capital letter and an arrow on the button.
        EXPECT_EQ(step->text(), QStringLiteral("Run the tests →"));
    }
    EXPECT_EQ(find<PlainButton>(view.get(), "askDismiss")->findChild<TipHover*>()->text(), c.tip);
    EXPECT_EQ(find<QLabel>(view.get(), "askExplain") != nullptr, c.tip != QStringLiteral("Hide it"));
}

// Constants of one file are initialised from top to bottom, so these two and the asked path must
// stay above the case table that copies them.
const QString pr = QStringLiteral("https://github.com/octo/site/pull/4");
const QString undoes = QStringLiteral("Hide it, and undo its change to this file");

// The precedence runs from the pull request over the changed file to the suggested step. With
// src/cache.c changed and a pull request set, only askOpened is left; without the pull request the
// proposal and its companion appear; with only README.md changed, the step does. Busy keeps the
// proposal in place but disables it.
const ActionCase actionCases[]{
    {"a pull request comes first", {asked}, pr, false, {"askOpened"}, true, "Hide it"},
    {"a changed file is proposed, not the step", {asked}, std::nullopt, false, {"askPropose", "askTestFirst"}, true,
        undoes},
    {"busy disables the proposal", {asked}, std::nullopt, true, {"askPropose", "askTestFirst"}, false, undoes},
    {"other files changed leave the step", {QStringLiteral("README.md")}, std::nullopt, false, {"askStep"}, true,
        "Hide it"},
    {"a file differing in letter case is another file", {QStringLiteral("src/Cache.c")}, std::nullopt, false,
        {"askStep"}, true, "Hide it"},
};

INSTANTIATE_TEST_SUITE_P(Missions, CodeAskCardActions, ::testing::ValuesIn(actionCases), CaseName());

TEST_F(CodeAskCardTest, ShowsNothingOnceItsMissionIsDeleted)
{
    // Looks at the direct children only, since the card itself stays shown; the question is
    // whether any part of it is still visible inside.
    const auto shown = [](const CodeAskCard& view) {
        const QList<QWidget*> parts = view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return std::any_of(
            parts.begin(), parts.end(), [&view](const QWidget* part) { return part->isVisibleTo(&view); });
    };
    EXPECT_FALSE(shown(*card(nullptr)));

    Mission* m = mission({CodeHelpModel::line(Kind::agent, QStringLiteral("It reads twice."), 3)});
    auto view = card(m);
    EXPECT_TRUE(shown(*view));
    // After this the mission is gone from the list, and the test no longer uses its pointer.
    state.model.missions().setMissions({});
    settleChanges();
    EXPECT_FALSE(shown(*view));
}

struct PickCase {
    const char* name;
    QList<DiffLine> diff;
    QStringList texts;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class FileChangeLines : public ::testing::TestWithParam<PickCase> { };

TEST_P(FileChangeLines, AreTheAskedFilesAddedAndRemovedLines)
{
    QStringList texts;
    // linesFor needs no widget, so it is called straight on the diff. Kind and text are joined to
    // compare both at once, as in "del b".
    for (const DiffLine& line : CodeFileChange::linesFor(GetParam().diff, asked))
        texts.append(line.kind + u' ' + line.text);
    EXPECT_EQ(texts, GetParam().texts);
}

// Both line numbers stay 0, because the diff cases compare only kind and text.
DiffLine diffLine(const char* kind, const char* text)
{
    return DiffLine{QString::fromLatin1(kind), 0, 0, QString::fromLatin1(text)};
}

// A file line decides the owner of what follows, up to the next file line. In the third case "1"
// belongs to a.c and "3" to z.c, so only "del 2" remains. In the first case the second hunk line
// does not end the file, so "add z" still counts, while hunk and context lines are dropped.
const PickCase pickCases[]{
    {"two hunks of the asked file",
        {diffLine("file", "src/cache.c"), diffLine("hunk", "@@ -1,3 +1,3 @@"), diffLine("ctx", "a"),
            diffLine("del", "b"), diffLine("add", "B"), diffLine("hunk", "@@ -9 +9 @@"), diffLine("add", "z")},
        {"del b", "add B", "add z"}},
    {"only other files", {diffLine("file", "README.md"), diffLine("add", "x")}, {}},
    {"the file between others",
        {diffLine("file", "a.c"), diffLine("add", "1"), diffLine("file", "src/cache.c"), diffLine("del", "2"),
            diffLine("file", "z.c"), diffLine("add", "3")},
        {"del 2"}},
    {"letter case counts", {diffLine("file", "src/Cache.c"), diffLine("add", "x")}, {}},
};

INSTANTIATE_TEST_SUITE_P(Diffs, FileChangeLines, ::testing::ValuesIn(pickCases), CaseName());

TEST_F(CodeAskCardTest, Snapshot)
{
    Mission* m = mission({CodeHelpModel::line(Kind::step, QStringLiteral("Read src/cache.c"), 3),
        CodeHelpModel::line(Kind::agent,
            QStringLiteral("The lookup walks the **whole tree** on every call. I keep the last result now."), 4)});
    // Sets the files and the diff separately instead of through setChanges, whose generated lines
    // would replace the realistic ones wanted in the picture.
    MissionAccess(m).setChangedFiles({asked});
    MissionAccess(m).setDiff({diffLine("file", "src/cache.c"), diffLine("hunk", "@@ -3,3 +3,4 @@"),
        diffLine("del", "    return walk(root, key);"), diffLine("add", "    if (last && last->key == key)"),
        diffLine("add", "        return last->node;"), diffLine("add", "    return last = walk(root, key);")});
    auto view = card(m);
    // Fits the height to the content, then settles again so the new layout is in place before the
    // picture is taken.
    view->resize(720, view->sizeHint().height());
    settleChanges();
    saveSnapshot(*view, QStringLiteral("code"), QStringLiteral("answer-card"));
}

} // namespace code_ask_card_ui_test
} // namespace
