// A question about code as a person asks it, from the main window: picked
// lines of a file, a fake agent answering in the repository's code mission
// (cloned for real from a local origin), the card under the lines, the
// Terminal tab's record of it and a command typed there.

#include "agenthelp/code_ask.h"
#include "agenthelp/code_asks.h"
#include "agents/mission.h"
#include "support/no_earlier_clones.h"
#include "app/coming_soon_screen.h"
#include "app/main_view.h"
#include "support/app_shell_fixture.h"
#include "code/repo_detail.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_section_switches.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "agenthelp/agent_help.h"
#include "process/shell_run.h"
#include "support/mission_access.h"
#include "support/temp_repo.h"
#include "support/ui_snapshot.h"
#include "ui/ask/ask_mode_switch.h"
#include "ui/ask/code_ask_box.h"
#include "ui/ask/code_ask_field.h"
#include "ui/code/code_ask_card.h"
#include "ui/code/code_file_change.h"
#include "ui/code/code_steps.h"
#include "ui/code/code_terminal.h"
#include "ui/code/file_page.h"
#include "ui/code/file_viewer.h"
#include "ui/code/file_viewer_rows.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/markdown_view.h"
#include "ui/kit/painted_list.h"
#include "ui/timeline/shell_block.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTextStream>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_ask_app_ui_test {

const QString repoName = QStringLiteral("mona/app");

const QByteArray calc = "import math\n"
                        "\n"
                        "\n"
                        "def total(items):\n"
                        "    subtotal = sum(item.price for item in items)\n"
                        "    tax = subtotal * 0.2\n"
                        "    rounded = math.floor(tax * 100) / 100\n"
                        "    return subtotal + rounded\n"
                        "\n"
                        "\n"
                        "print(total([]))\n";

const QString answer =
    QStringLiteral("Line 7 rounds the tax down, so totals lose a cent; it rounds to the nearest cent now.");

// What the fake agent prints before it is let go: it has read the file.
const QByteArray firstSteps = R"({"type":"system","subtype":"init","model":"opus","session_id":"asked"}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"Reading the totals."}]}}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"toolu_1","name":"Read","input":{"file_path":"calc.py"}}]}}
{"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"toolu_1","content":"def total(items):"}]}}
)";

// Once "$FAKE_DIR/go" exists: the agent edits line 7 of the asked file, adds
// notes.txt and answers.
QByteArray agentScript()
{
    const QByteArray said = answer.toUtf8();
    return "i=0\nwhile [ ! -e \"$FAKE_DIR/go\" ] && [ $i -lt 6000 ]; do sleep 0.05; i=$((i+1)); done\n"
           "sed -i 's/math.floor(tax \\* 100) \\/ 100/round(tax, 2)/' calc.py\n"
           "printf 'hello\\n' > notes.txt\n"
           "cat <<'EOF'\n"
           R"J({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"toolu_2","name":"Edit","input":{"file_path":"calc.py","old_string":"math.floor(tax * 100) / 100","new_string":"round(tax, 2)"}}]}}
{"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"toolu_2","content":"ok"}]}}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":")J"
        + said + R"J("}]}}
{"type":"result","subtype":"success","is_error":false,"total_cost_usd":0.02,"result":")J"
        + said + "\"}\nEOF\n";
}

// What a part shows, in order: its labels, buttons' own texts and markdown.
QStringList shownTexts(const QWidget* part)
{
    QStringList texts;
    for (const QWidget* each : part->findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const KitLabel*>(each))
            texts << label->givenText();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(each); button && !button->text().isEmpty())
            texts << button->text();
        else if (const auto* markdown = qobject_cast<const MarkdownView*>(each))
            texts << markdown->text();
    }
    return texts;
}

// The whole application with mona/app's Code page served by the stand-in:
// a root holding calc.py and a README. mona/app also lives in a local bare
// origin that git reaches through its GitHub address, with the person's
// clone in ~/Projects/app, so that a code mission gets a real working copy;
// "claude" is a fake agent that stops after its first steps until let go.
class CodeAskAppTest : private NoEarlierClones, public AppShellTest {
protected:
    CodeAskAppTest()
    {
        // Missions allowed, no spending cap, and the repository list beside
        // the page, whatever an earlier test chose.
        for (const char* key : {"DisableMissions", "missionCap", "listPanel"})
            Defaults::shared().remove(QString::fromLatin1(key));
        QDir support(AppFolders::applicationSupportPath());
        for (const QString& name : support.entryList({QStringLiteral("missions*.json")}, QDir::Files))
            support.remove(name);
        fakes.add({.name = QStringLiteral("claude"), .standardOutput = firstSteps, .script = agentScript()});

        origin.createOrigin({{QStringLiteral("calc.py"), calc}, {QStringLiteral("README.md"), "# app\n"}});
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&config) << "[url \"" << origin.originUrl() << "\"]\n\tinsteadOf = https://github.com/" << repoName
                             << ".git\n";
        config.close();
        const QString clone = QDir::homePath() + QStringLiteral("/Projects/app");
        QDir().mkpath(QFileInfo(clone).absolutePath());
        TempRepo::git(origin.root(), {QStringLiteral("clone"), QStringLiteral("--quiet"), origin.originUrl(), clone});
        TempRepo::git(clone,
            {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                QStringLiteral("https://github.com/") + repoName + QStringLiteral(".git")});

        const QString base = QStringLiteral("/repos/") + repoName;
        const auto entry = [](const char* name) {
            return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                {QStringLiteral("path"), QString::fromLatin1(name)}, {QStringLiteral("type"), QStringLiteral("file")},
                {QStringLiteral("size"), 100}};
        };
        apiStandIn().route("GET", base + QStringLiteral("/contents"),
            StandIn::json(200, QJsonArray{entry("calc.py"), entry("README.md")}));
        apiStandIn().route(
            "GET", base + QStringLiteral("/contents/calc.py"), StandInReply{.status = 200, .body = calc});
        apiStandIn().route(
            "GET", base + QStringLiteral("/readme"), StandInReply{200, {{"Content-Type", "text/plain"}}, "# app\n"});
        apiStandIn().route("GET", base + QStringLiteral("/releases"), StandIn::json(200, QJsonArray{}));
    }
    ~CodeAskAppTest() override
    {
        // An agent still waiting finishes, so that nothing outlives the test.
        letAgentGo();
        if (app) {
            for (Mission* mission : app->model().missions().missions()) {
                if (mission->process())
                    mission->stop(true);
            }
            waitUntil([&] {
                for (const Mission* mission : app->model().missions().missions()) {
                    if (mission->process())
                        return false;
                }
                return true;
            });
        }
        Defaults::shared().remove(QStringLiteral("missionCap"));
    }

    void letAgentGo() { QFile(fakes.path() + QStringLiteral("/go")).open(QIODevice::WriteOnly); }

    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
        ASSERT_TRUE(waitUntil([&] {
            return app->model().repositories().repos().size() == 2 && app->model().missions().restored()
                && app->model().missions().agents().size() == 1;
        }));
    }

    AppModel& model() { return app->model(); }

    // A click where the pointer would make it, through the window, once
    // nothing lies over the widget there.
    void clickAt(const QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << qPrintable(widget->objectName());
        const QPoint point = widget->mapTo(&window(), at);
        ASSERT_TRUE(waitUntil([&] {
            const QWidget* top = window().childAt(point);
            return top && (top == widget || widget->isAncestorOf(top));
        })) << "covered by "
            << qPrintable(window().childAt(point) ? window().childAt(point)->metaObject()->className() : "nothing");
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, modifiers, point);
        QApplication::processEvents();
        settleChanges();
    }
    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        clickAt(widget, widget->rect().center());
    }

    // The visible widget named `name` under `root`, once it shows.
    template <class View = QWidget>
    View* visible(const QWidget* root, const QString& name = {})
    {
        View* found = nullptr;
        waitUntil([&] {
            settleChanges();
            found = nullptr;
            for (View* each : root->findChildren<View*>(name))
                if (each->isVisible())
                    found = each;
            return found != nullptr;
        });
        return found;
    }

    // The row of `key` in the Files tab's listing, clicked once it shows.
    void clickRow(const QString& key)
    {
        auto* listing = visible<BoxedList>(page(), QStringLiteral("listing"));
        ASSERT_NE(listing, nullptr);
        ASSERT_TRUE(waitUntil([&] { return listing->rowOfKey(key).has_value(); })) << qPrintable(key);
        clickAt(listing->viewport(), listing->rowRect(*listing->rowOfKey(key)).center().toPoint());
    }

    ReposScreen* screen() { return window().findChild<ReposScreen*>(); }
    RepoPage* page() { return screen() ? screen()->page() : nullptr; }

    // Code in the top bar, mona/app in the list, then the page's `tab`.
    void openTab(const QString& tab)
    {
        if (model().navigation().section() != AppSection::code) {
            click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
            ASSERT_EQ(model().navigation().section(), AppSection::code);
            PaintedList* list = screen()->list();
            const std::optional<qsizetype> row =
                list->rowOfKey(QString::number(model().repositories().repoNamed(repoName)->id));
            ASSERT_TRUE(row);
            clickAt(list->viewport(), list->rowRect(*row).center().toPoint());
            ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));
        }
        GlassSegments* bar = page()->tabBar();
        clickAt(bar, bar->labelFrame(tab).center().toPoint());
        ASSERT_EQ(page()->detail().tab(), tab);
    }

    static QString worktreeFile(const Mission& mission, const QString& path)
    {
        QFile file(*mission.worktree() + QLatin1Char('/') + path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempRepo origin;
};

TEST_F(CodeAskAppTest, AQuestionAboutPickedLinesIsAnsweredUnderThemAndInTheTerminal)
{
    start();
    openTab(QStringLiteral("files"));
    clickRow(QStringLiteral("entry:calc.py"));
    auto* file = visible<FilePage>(page());
    ASSERT_NE(file, nullptr);
    FileViewerRows* rows = file->viewer()->rows();
    ASSERT_TRUE(waitUntil([&] { return rows->rowCount() == 11; }));

    // Line 5, then Shift on line 8: the box asks about the four lines.
    clickAt(rows->viewport(), rows->numberRect(5).center().toPoint());
    clickAt(rows->viewport(), rows->numberRect(8).center().toPoint(), Qt::ShiftModifier);
    EXPECT_EQ(file->viewer()->selection(), (LineSpan{5, 8}));
    EXPECT_EQ(file->askBox()->placeholder(), QStringLiteral("Ask about lines 5–8, or describe a change…"));

    const QString question = QStringLiteral("Why is the total a cent short?");
    click(file->askBox()->field());
    QTest::keyClicks(QApplication::focusWidget(), question);
    press(Qt::Key_Return, Qt::ControlModifier);
    Mission* mission = model().codeAsks().codeMission(repoName);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->codeSession());
    EXPECT_TRUE(mission->prompt().startsWith(question + QStringLiteral("\n\n"))) << mission->prompt().toStdString();
    EXPECT_TRUE(mission->prompt().contains(QStringLiteral("rounded = math.floor(tax * 100) / 100")));

    // While the agent works, its steps show in the card under line 8.
    const auto card = [&] { return qobject_cast<CodeAskCard*>(file->viewer()->rows()->inlineView()); };
    ASSERT_TRUE(waitUntil(
        [&] {
            settleChanges();
            return card() && card()->steps() && !card()->steps()->shownRows().isEmpty();
        },
        30000))
        << "no steps in the card";
    EXPECT_EQ(card()->ask().lines, (LineSpan{5, 8}));
    EXPECT_EQ(card()->ask().question, question);
    EXPECT_GE(card()->mapTo(rows->viewport(), QPoint(0, 0)).y(), rows->rowRect(8).bottom() - 1);
    EXPECT_LE(card()->mapTo(rows->viewport(), QPoint(0, 0)).y(), rows->rowRect(9).top() + 1);
    EXPECT_TRUE(card()->steps()->shownRows().join(u'\n').contains(QStringLiteral("calc.py")))
        << card()->steps()->shownRows().join(u'\n').toStdString();
    EXPECT_EQ(card()->answer(), nullptr) << "no answer while it works";

    // A while later it edits the file and answers; the card offers the fix.
    clock.advance(5000);
    letAgentGo();
    ASSERT_TRUE(waitUntil(
        [&] {
            settleChanges();
            return !MissionList::isActive(*mission) && card() && card()->actions()
                && card()->actions()->findChild<QAbstractButton*>(QStringLiteral("askPropose"));
        },
        30000));
    EXPECT_EQ(card()->steps(), nullptr);
    ASSERT_NE(card()->answer(), nullptr);
    EXPECT_TRUE(shownTexts(card()->answer()).contains(answer)) << shownTexts(card()->answer()).join(u'|').toStdString();
    EXPECT_TRUE(mission->changedFiles().contains(QStringLiteral("calc.py")));
    ASSERT_NE(card()->fileChange(), nullptr);
    EXPECT_TRUE(card()->fileChange()->isVisible());
    const QStringList actions = shownTexts(card()->actions());
    EXPECT_TRUE(actions.contains(QStringLiteral("Propose this fix →"))) << actions.join(u'|').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("test it first"))) << actions.join(u'|').toStdString();
    // Where the row is too narrow, its explanation is cut with "…", not mid-letter.
    auto* explain = card()->actions()->findChild<KitLabel*>(QStringLiteral("askExplain"));
    ASSERT_NE(explain, nullptr);
    EXPECT_LE(explain->fontMetrics().horizontalAdvance(explain->shownText()), explain->width())
        << explain->shownText().toStdString();
    saveSnapshot(*file, QStringLiteral("code"), QStringLiteral("file-with-answer"));

    // "dismiss" hides the card and puts the asked file back; notes.txt stays.
    click(card()->actions()->findChild<QAbstractButton*>(QStringLiteral("askDismiss")));
    EXPECT_TRUE(waitUntil([&] {
        settleChanges();
        return !file->viewer()->rows()->inlineView();
    }));
    ASSERT_TRUE(waitUntil([&] { return !mission->changedFiles().contains(QStringLiteral("calc.py")); }, 30000));
    EXPECT_EQ(worktreeFile(*mission, QStringLiteral("calc.py")), QString::fromUtf8(calc));
    EXPECT_TRUE(mission->changedFiles().contains(QStringLiteral("notes.txt")));

    // The Terminal tab: the question alone, the answer and its changes.
    openTab(QStringLiteral("terminal"));
    auto* terminal = visible<CodeTerminal>(page());
    ASSERT_NE(terminal, nullptr);
    QWidget* asked = visible(terminal, QStringLiteral("terminalAsked"));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(textsOf(asked), (QStringList{QStringLiteral("you"), question}));
    QWidget* said = visible(terminal, QStringLiteral("terminalAnswer"));
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(shownTexts(said).contains(answer)) << shownTexts(said).join(u'|').toStdString();
    auto* propose = visible<QAbstractButton>(terminal, QStringLiteral("answerPropose"));
    ASSERT_NE(propose, nullptr);
    EXPECT_EQ(propose->text(), QStringLiteral("Propose these changes →"));

    click(visible<QAbstractButton>(terminal, QStringLiteral("answerChanges")));
    auto* diff = visible<DiffView>(terminal, QStringLiteral("answerDiff"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->inputs().lines, mission->diff());
    EXPECT_FALSE(mission->diff().isEmpty());

    // Proposing asks first: the push card, left unconfirmed. The actions
    // were made again when the changes opened.
    click(visible<QAbstractButton>(terminal, QStringLiteral("answerPropose")));
    ASSERT_TRUE(overlays().confirm()) << overlays().toast().value_or(QString()).toStdString();
    EXPECT_FALSE(overlays().confirm()->title.isEmpty());
    press(Qt::Key_Escape);
    EXPECT_FALSE(overlays().confirm());
    EXPECT_FALSE(mission->prURL());

    // A command typed in the terminal's box runs in the working copy.
    clock.advance(5000);
    qputenv("SHELL", "/bin/sh");
    CodeAskBox* box = terminal->askBox();
    click(box->field());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("$ ls"));
    press(Qt::Key_Return, Qt::ControlModifier);
    const QString key = CodeAsks::shellKey(repoName);
    ASSERT_TRUE(waitUntil([&] { return model().agentHelp().shellRuns(key).size() == 1; }));
    ShellRun* run = model().agentHelp().shellRuns(key).first();
    EXPECT_EQ(run->command(), QStringLiteral("ls"));
    EXPECT_EQ(run->dir(), mission->worktree());
    ASSERT_TRUE(waitUntil([&] { return run->exit().has_value(); }, 30000));
    auto* shell = visible<ShellBlock>(terminal);
    ASSERT_NE(shell, nullptr);
    // notes.txt is only in the mission's copy.
    EXPECT_TRUE(waitUntil([&] {
        settleChanges();
        return shell->shownLines().contains(QStringLiteral("notes.txt"));
    })) << shell->shownLines().join(u'|').toStdString();
    // Oldest first: the question, the agent's steps, its answer, the command.
    QStringList kinds;
    for (const QString& id : terminal->shownIds())
        kinds << id.section(u'-', 0, 0);
    EXPECT_EQ(kinds,
        (QStringList{
            QStringLiteral("ask"), QStringLiteral("work"), QStringLiteral("answer"), QStringLiteral("shell")}));
    saveSnapshot(*terminal, QStringLiteral("code"), QStringLiteral("terminal-after-ask"));
}

// The file page's box offers no commands, even with "show commands" on, and
// a typed "$ " line runs in the terminal: no agent is asked to run it.
TEST_F(CodeAskAppTest, TheFilePageRunsADollarLineInTheTerminalAndNeverAsksTheAgent)
{
    Defaults::shared().set(QStringLiteral("code.showCommands"), true);
    const auto reset = qScopeGuard([] { Defaults::shared().set(QStringLiteral("code.showCommands"), false); });
    start();
    openTab(QStringLiteral("files"));
    clickRow(QStringLiteral("entry:calc.py"));
    auto* file = visible<FilePage>(page());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(waitUntil([&] { return file->viewer()->rows()->rowCount() == 11; }));
    CodeAskBox* box = file->askBox();
    EXPECT_FALSE(box->showCommands());
    EXPECT_FALSE(box->modeSwitch()->isVisible());
    EXPECT_FALSE(box->chipItems().contains(QStringLiteral("gh pr list")));

    qputenv("SHELL", "/bin/sh");
    click(box->field());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("$ ls"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(overlays().toast(), QStringLiteral("“ls” runs in the terminal tab"));
    const QString key = CodeAsks::shellKey(repoName);
    ASSERT_TRUE(waitUntil([&] { return model().agentHelp().shellRuns(key).size() == 1; }, 30000));
    EXPECT_EQ(model().agentHelp().shellRuns(key).first()->command(), QStringLiteral("ls"));
    Mission* mission = model().codeAsks().codeMission(repoName);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->codeSession());
    EXPECT_TRUE(mission->prompt().startsWith(QStringLiteral("Working copy for the Code view of ")))
        << "the working copy is set up idle, with no agent run: " << mission->prompt().toStdString();
    EXPECT_FALSE(mission->prompt().contains(QStringLiteral("ls")));
}

TEST_F(CodeAskAppTest, HeldBackMissionsDropTheChosenMissionSoTheirPlaceholderShows)
{
    start();
    auto* mission = new Mission(
        Mission::Options{
            .prompt = QStringLiteral("Tidy the readme"),
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = *model().repositories().repoNamed(repoName),
            .slug = QStringLiteral("earlier"),
            .branch = QStringLiteral("mission/earlier-0a1b"),
        },
        &model().missions());
    MissionAccess access(mission);
    access.setStatus(Mission::Status::of(Mission::Status::Kind::running));
    model().missions().setMissions({mission});
    TestSectionSwitches switches;
    switches.read = true;
    switches.off = {QStringLiteral("soon-missions")};
    model().navigation().setSectionSwitches(&switches);

    // The top bar's Missions, with the mission opened earlier; then the
    // status bar's running mission, which opens that mission on the way.
    struct Case {
        const char* name;
        const char* button;
    };
    for (const Case& c : {Case{"top bar", "tab.missions"}, Case{"status bar", "missions"}}) {
        SCOPED_TRACE(c.name);
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
        model().missions().setSelectedMission(mission->id());
        click(visible<QAbstractButton>(&window(), QString::fromLatin1(c.button)));
        EXPECT_EQ(model().navigation().section(), AppSection::missions);
        EXPECT_EQ(model().missions().selectedMission(), std::nullopt);
        EXPECT_NE(visible<ComingSoonScreen>(&window()), nullptr);
    }
    model().navigation().setSectionSwitches(nullptr);
    access.setStatus(Mission::Status::of(Mission::Status::Kind::stopped));
}

} // namespace code_ask_app_ui_test
} // namespace
