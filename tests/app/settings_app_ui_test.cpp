// The settings screen in the running application: reached with its key,
// its panes picked with the digits, its list worked with the keyboard, with
// PNG snapshots of every pane (ui-snapshots/settings/screen-*.png).

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "platform/login_item.h"
#include "process/shell_env.h"
#include "settings/settings_list.h"
#include "settings/settings_state.h"
#include "settings/settings_store.h"
#include "support/ui_snapshot.h"
#include "support/write_file.h"
#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/text_size.h"
#include "ui/settings/settings_key_hints.h"
#include "ui/settings/settings_list_view.h"
#include "ui/settings/settings_edit_line.h"
#include "ui/settings/settings_pane_button.h"
#include "ui/settings/choice_arrow.h"
#include "ui/settings/settings_row_frame.h"
#include "ui/settings/settings_screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
namespace settings_app_ui_test {

// Drives the settings screen of a running application through key presses and clicks, then checks
// the result in the models, the drawn widgets and the stored settings. A test calls open() first,
// moves the cursor by line id with moveTo() or unfold(), and reads the outcome through list(),
// row() or storedReplies(). Defaults and TextSize are shared by the whole process, so the
// constructor and destructor clear what the tests change. Two free functions read the agent
// versions that one test compares with the installed packages.
class SettingsAppTest : public AppShellTest {
protected:
    SettingsAppTest()
    {
        // A value left by an earlier run would change the starting state that the tests count on,
        // such as the menu bar switch being on and the saved replies being the three built-in
        // ones.
        for (const char* key : {"savedReplies", "menuBarIcon", "grainOn", "agentArgs.claude"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // One clone on disk, one whose folder has gone.
        Defaults::shared().set(QStringLiteral("checkout.mona/app"), clones.path());
        // Nothing creates this subfolder of the temporary directory, so the path is well formed
        // but leads nowhere, which is what the clone lines test needs.
        Defaults::shared().set(QStringLiteral("checkout.mona/lib"), clones.path() + QStringLiteral("/gone"));
    }
    ~SettingsAppTest() override
    {
        for (const char* key : {"savedReplies", "menuBarIcon", "grainOn", "agentArgs.claude"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // The text size lives in a shared object that outlives the fixture, so without this the
        // next test in the process would start at the size chosen here.
        TextSize::shared().setIndex(TextSize::defaultIndex);
        Defaults::shared().remove(QStringLiteral("checkout.mona/app"));
        Defaults::shared().remove(QStringLiteral("checkout.mona/lib"));
    }

    // Members are built in the order they are declared and before the constructor body. The path
    // is therefore ready when the constructor stores it, and home below exists when the
    // initializer of loginItem calls configFolder().
    QTemporaryDir clones;
    // The person's configuration folder, of this test's own.
    QTemporaryDir home;
    // The login entry there, for a program installed outside any build folder.
    LoginItem loginItem{configFolder() + QStringLiteral("/autostart"), QStringLiteral("/opt/quillmore/bin/quillmore")};

    QString configFolder()
    {
        // Qt reads XDG_CONFIG_HOME when it is asked for the location, so the variable needs to
        // point at the temporary home just for the one call below. The old value goes back before
        // returning, so the rest of the process doesn't see the change.
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        qputenv("XDG_CONFIG_HOME", before);
        return folder;
    }

    void open()
    {
        // The clock, network and login item are passed as pointers to the fixture's own objects,
        // so a test can look at the same login item that the application works with.
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network,
            .loginItem = &loginItem});
        // The size is set before anything is drawn. The snapshots and the distances measured in
        // the install card test both depend on this layout.
        window().resize(1320, 810);
        activate();
        // Each wait is needed before the next step: the shortcut is pressed once the main view
        // exists, and list() can be used once the screen has been found.
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
        settle();
    }

    AppModel& model() { return app->model(); }
    // Looked up anew on every call because leaving the settings destroys the screen. The result is
    // null while another section shows, and list() dereferences it, so wait for a screen before
    // using list().
    SettingsScreen* screen() { return window().findChild<SettingsScreen*>(); }
    SettingsList& list() { return screen()->list(); }
    // Ids come in the order of the list's lines, so a position in this result can be compared
    // directly with the list's cursor.
    QStringList ids()
    {
        QStringList found;
        for (const SettingsLine& line : list().lines())
            found.append(line.id());
        return found;
    }
    // A cursor outside the list gives an empty string instead of an out-of-range access.
    QString current() { return ids().value(list().cursor()); }

    // Lets the list draw its change.
    static void settle()
    {
        settleChanges();
        QApplication::processEvents();
        // The second pass handles events that were posted during the first one and are still
        // waiting.
        QApplication::processEvents();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Settling after each press means a check on the next line sees the list after its change,
        // not before it.
        press(key, modifiers);
        settle();
    }
    // Puts the cursor on a line with the keys.
    void moveTo(const QString& id)
    {
        const int target = int(ids().indexOf(id));
        // An unknown id gives -1, and the second loop below would then keep pressing k for a
        // cursor that can't go below zero. Fatal assertions need a function returning void, which
        // is why this helper gives back no result.
        ASSERT_GE(target, 0) << id.toStdString();
        // With the cursor on 1 and the target at 4, this presses j three times and the other loop
        // does nothing. No editor may be open at this point, since its field would take the
        // letters and the cursor would stay put.
        while (list().cursor() < target)
            key(Qt::Key_J);
        while (list().cursor() > target)
            key(Qt::Key_K);
    }
    void snapshot(const QString& name)
    {
        settle();
        // The name gets a prefix, so "general" is saved as "screen-general" in the settings group.
        saveSnapshot(window(), QStringLiteral("settings"), QStringLiteral("screen-") + name);
    }
    // The view of a line of the last redraw.
    template <typename View>
    View* row(const QString& id)
    {
        // Relies on the list view keeping one widget per line in the same order, which the first
        // test checks by comparing the two counts.
        const qsizetype at = ids().indexOf(id);
        const QList<QWidget*>& rows = screen()->listView()->rows();
        // Gives null when the id is unknown, when the view has fewer rows than the list has lines,
        // or when the row is of another type, for instance an open editor where a row frame was
        // asked for.
        return at >= 0 && at < rows.size() ? dynamic_cast<View*>(rows[at]) : nullptr;
    }
    // The list's open editor, once it has the keyboard.
    SettingsEditLine* editor()
    {
        // The wait is for keyboard focus and not just for the widget, because type() sends its
        // keys to whatever has the focus. A timeout gives null, which the callers assert against.
        if (!waitUntil([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }))
            return nullptr;
        return screen()->findChild<SettingsEditLine*>(QStringLiteral("settingsEditLine"));
    }
    static QString hintOf(const QWidget* line)
    {
        // A missing row and a row without hints both give an empty string. A test that expects no
        // hint should therefore check separately that the row exists.
        if (!line)
            return {};
        const QList<KeyAction*> hints = line->findChildren<KeyAction*>();
        return hints.isEmpty() ? QString() : hints.last()->accessibleName();
    }
    static void type(const QString& text)
    {
        // The text goes in at the caret of the focused widget and replaces nothing unless
        // something is selected. Call editor() first, so that the focus is in the field.
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    // The saved replies as the settings file holds them.
    static QJsonValue storedReplies()
    {
        // Reads the file itself, not the values Defaults holds in memory, so a match proves that
        // the change reached the disk. An unreadable file or a missing key both turn into an empty
        // array in toArray().
        QFile file(Defaults::shared().filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("savedReplies"));
    }
    // Unfolds a section of the shown pane.
    void unfold(const QString& section)
    {
        moveTo(section);
        // Return is pressed just when the section is still folded, so a call for an open section
        // does no more than move the cursor to it.
        if (!list().unfolded().contains(section))
            key(Qt::Key_Return);
        ASSERT_TRUE(list().unfolded().contains(section));
    }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // The click goes to the native window at the widget's centre, translated to window
        // coordinates. Qt then finds the target as it does for a real mouse, so a widget lying on
        // top would receive the click instead.
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        settle();
    }
};

TEST_F(SettingsAppTest, KeysWorkTheScreenFromOpeningToLeaving)
{
    open();
    EXPECT_EQ(model().navigation().section(), AppSection::settings);
    EXPECT_EQ(screen()->header()->content().title, QStringLiteral("Settings"));
    EXPECT_EQ(screen()->header()->content().word, QStringLiteral("general"));
    // The buttons are in the order of the digits: key 1 belongs to index 0 and key 6 to index 5.
    // Later checks use these indexes.
    ASSERT_EQ(screen()->paneButtons().size(), 6);
    EXPECT_TRUE(screen()->paneButtons()[0]->values().chosen);
    EXPECT_EQ(screen()->listView()->rows().size(), list().lines().size());
    EXPECT_TRUE(screen()->listView()->footer()->isVisible());
    snapshot(QStringLiteral("general"));

    // j and ↓ move, k and ↑ move back.
    EXPECT_EQ(current(), QStringLiteral("login"));
    // The cursor goes from 0 to 1 with j and to 2 with the down arrow, then back to 1 and 0 with
    // the up arrow and k.
    key(Qt::Key_J);
    EXPECT_EQ(current(), QStringLiteral("menubar"));
    key(Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("command"));
    key(Qt::Key_Up);
    key(Qt::Key_K);
    EXPECT_EQ(current(), QStringLiteral("login"));

    // Space flips a switch into the settings.
    moveTo(QStringLiteral("menubar"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true));
    key(Qt::Key_Space);
    // The second argument is the fallback for a key that isn't stored. Each check after a flip
    // passes the opposite of what it expects, so a value that was never written would fail it.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true));
    key(Qt::Key_Space);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), false));

    // ← and → step a choice without wrapping.
    moveTo(QStringLiteral("textsize"));
    TextSize::shared().setIndex(1);
    // From index 1 the first press gives 2. The next two would give 4, but the choice stops at 3,
    // its last index, and one step left then gives 2. A wrapping choice would end elsewhere.
    key(Qt::Key_Right);
    EXPECT_EQ(TextSize::shared().index(), 2);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(TextSize::shared().index(), 3);
    key(Qt::Key_Left);
    EXPECT_EQ(TextSize::shared().index(), 2);
    TextSize::shared().setIndex(1);

    // Digits pick the panes; the header and the sidebar follow.
    key(Qt::Key_2);
    EXPECT_EQ(model().settings().pane(), SettingsPane::github);
    EXPECT_EQ(list().pane(), SettingsPane::github);
    EXPECT_EQ(screen()->header()->content().word, QStringLiteral("github"));
    EXPECT_TRUE(screen()->paneButtons()[1]->values().chosen);
    // Picking a pane puts the cursor back on the first line, whatever line it had in the pane
    // before.
    EXPECT_EQ(list().cursor(), 0);

    // Return unfolds the saved replies: the three built-in ones and the add line.
    moveTo(QStringLiteral("replies"));
    key(Qt::Key_Return);
    // Reply ids count from zero, so "reply-2" is the third built-in reply.
    EXPECT_TRUE(ids().contains(QStringLiteral("reply-2")));
    EXPECT_TRUE(ids().contains(QStringLiteral("reply-new")));
    snapshot(QStringLiteral("github"));

    // The add line's field takes the keys, j and Space among them; Return adds.
    moveTo(QStringLiteral("reply-new"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    EXPECT_TRUE(list().typing());
    // Kept for comparison, because the text typed next contains both j and spaces, which would
    // move the cursor or act on the line if the list still took them.
    const int cursor = list().cursor();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("just a joke"));
    settle();
    EXPECT_EQ(list().cursor(), cursor) << "j went to the field";
    EXPECT_EQ(list().draft(), QStringLiteral("just a joke"));
    snapshot(QStringLiteral("github-new-reply"));
    key(Qt::Key_Return);
    EXPECT_EQ(model().savedReplies().all().last(), QStringLiteral("just a joke"));
    EXPECT_FALSE(list().addingReply());
    EXPECT_FALSE(list().typing());

    // Escape in the field cancels: nothing is added.
    const qsizetype count = model().savedReplies().all().size();
    moveTo(QStringLiteral("reply-new"));
    // The wait that follows makes sure the field has the focus, since both the text and the Escape
    // are sent to the keyboard's current owner.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("never mind"));
    key(Qt::Key_Escape);
    EXPECT_EQ(model().savedReplies().all().size(), count);
    EXPECT_FALSE(list().addingReply());

    key(Qt::Key_3);
    EXPECT_EQ(list().pane(), SettingsPane::notifications);
    snapshot(QStringLiteral("notifications"));

    key(Qt::Key_4);
    EXPECT_EQ(list().pane(), SettingsPane::missions);
    for (const QString& section : {QStringLiteral("agents"), QStringLiteral("folders")}) {
        // Which of these sections the pane has depends on the state of the application, and
        // moveTo() fails on an unknown id, so an absent section is passed over.
        if (ids().contains(section)) {
            moveTo(section);
            key(Qt::Key_Return);
            EXPECT_TRUE(list().unfolded().contains(section));
        }
    }
    moveTo(ids().first());
    snapshot(QStringLiteral("missions"));

    // Return on the allowed commands' repository line opens its dropdown of repositories.
    moveTo(QStringLiteral("commands"));
    key(Qt::Key_Return);
    // This line is listed once the Return above has unfolded the section, so the order of the two
    // moves matters.
    moveTo(QStringLiteral("commands-repo"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return overlays().dropdown() != nullptr; }));
    EXPECT_FALSE(overlays().dropdown()->items.isEmpty());
    EXPECT_EQ(overlays().dropdown()->id, QStringLiteral("keys-commands-repo"));
    EXPECT_EQ(overlays().dropdown()->filter, std::optional<QString>(QStringLiteral("find a repository…")));
    // The dropdown is closed through the overlay state, so that the digit pressed next goes to the
    // settings and not to an open dropdown with a filter.
    overlays().setDropdown(nullptr);
    settle();

    key(Qt::Key_5);
    EXPECT_EQ(list().pane(), SettingsPane::shortcuts);
    EXPECT_GT(list().lines().size(), 10) << "the reference is open";
    snapshot(QStringLiteral("shortcuts"));

    key(Qt::Key_6);
    EXPECT_EQ(list().pane(), SettingsPane::updates);
    EXPECT_TRUE(ids().last().startsWith(QStringLiteral("release-"))) << "the release notes end the pane";

    // A click on a pane picks it too.
    click(screen()->paneButtons()[2]);
    EXPECT_EQ(model().settings().pane(), SettingsPane::notifications);

    // Another section ends the screen; the settings come back on the pane chosen last.
    QPointer<SettingsScreen> before(screen());
    // QPointer turns null when its object is destroyed, so the check below tells a screen that was
    // deleted from one that was just hidden.
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    EXPECT_EQ(model().navigation().section(), AppSection::inbox);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(model().settings().shownList(), nullptr);
    // In the settings this digit would pick the missions pane. The pane staying on notifications
    // shows that the key had no such effect in the inbox.
    key(Qt::Key_4);
    EXPECT_EQ(model().settings().pane(), SettingsPane::notifications) << "digits pick panes only in the settings";
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(list().pane(), SettingsPane::notifications);
}

TEST_F(SettingsAppTest, AScreenReaderFindsEachPaneAsAButtonSelectedWhileItsPaneShows)
{
    open();
    ASSERT_EQ(screen()->paneButtons().size(), 6);
    QStringList names;
    for (SettingsPaneButton* button : screen()->paneButtons()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->role(), QAccessible::Button);
        // Compared for every button, so the pane being shown has to be reported as selected and
        // the other five as not selected.
        EXPECT_EQ(access->state().selected, button->values().chosen);
        EXPECT_FALSE(access->state().focusable) << "the settings keys keep the keyboard";
        names.append(access->text(QAccessible::Name));
    }
    // The order matters as well as the words, since it is also the order of the digits. The
    // updates pane is announced as "what's new".
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("general"), QStringLiteral("github"), QStringLiteral("notifications"),
            QStringLiteral("missions"), QStringLiteral("shortcuts"), QStringLiteral("what's new")}));

    SettingsPaneButton* notifications = screen()->paneButtons()[2];
    click(notifications);
    EXPECT_EQ(model().settings().pane(), SettingsPane::notifications);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(notifications)->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(screen()->paneButtons()[0])->state().selected);
    const QString first = current();
    key(Qt::Key_J);
    // Comparing with the line before the press is enough: if the click had moved the focus to the
    // button, j would not have reached the list.
    EXPECT_NE(current(), first) << "the keyboard stays with the settings after a click";
}

TEST_F(SettingsAppTest, AnOpenerNamesThePaneAndAnUnknownOneShowsGeneral)
{
    open();
    model().settings().setPaneRaw(QStringLiteral("no such pane"));
    settle();
    EXPECT_EQ(list().pane(), SettingsPane::general);
    model().navigation().setSection(AppSection::inbox);
    settle();
    // Set while the settings are closed, so it tests that a new screen takes its pane from the
    // model when it is created.
    model().settings().setPane(SettingsPane::shortcuts);
    model().navigation().setSection(AppSection::settings);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(list().pane(), SettingsPane::shortcuts);
    EXPECT_TRUE(screen()->paneButtons()[4]->values().chosen);
}

// The versions tests/package.json pins, by the agent each package installs.
QHash<QString, QString> pinnedAgents()
{
    const QHash<QString, QString> packages{{QStringLiteral("@anthropic-ai/claude-code"), QStringLiteral("claude")},
        {QStringLiteral("@openai/codex"), QStringLiteral("codex")},
        {QStringLiteral("@google/gemini-cli"), QStringLiteral("gemini")},
        {QStringLiteral("opencode-ai"), QStringLiteral("opencode")}};
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/package.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that isn't a JSON object with dependencies gives an empty object here and not an
    // error, and the versions below then come out empty.
    const QJsonObject pinned =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("dependencies")).toObject();
    QHash<QString, QString> versions;
    // Each known package gets an entry even if it has no pin, with an empty version. The result
    // therefore has four entries whenever the file could be opened, and none when it could not.
    for (auto it = packages.begin(); it != packages.end(); ++it)
        versions.insert(it.value(), pinned.value(it.key()).toString());
    return versions;
}

QString installedVersion(const QString& package)
{
    // The version comes from the manifest inside the installed package. It is compared as plain
    // text with the pin, so a pin has to be an exact version: "^1.2.3" would not match an
    // installed "1.2.3".
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/node_modules/") + package + QStringLiteral("/package.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("version")).toString();
}

TEST_F(SettingsAppTest, TheAgentsOfTheTestsPackagesShowAsInstalled)
{
    const QString programs = QStringLiteral(QT_TESTCASE_SOURCEDIR "/node_modules/.bin");
    // The packages are an optional part of the setup, so their absence skips the test instead of
    // failing it.
    if (!QFileInfo::exists(programs + QStringLiteral("/claude")))
        GTEST_SKIP() << "the agents are not installed in " << programs.toStdString() << " (./dev test installs them)";
    const QHash<QString, QString> pinned = pinnedAgents();
    ASSERT_EQ(pinned.size(), 4);
    // What is found is what the tests pin.
    EXPECT_EQ(installedVersion(QStringLiteral("@anthropic-ai/claude-code")), pinned.value(QStringLiteral("claude")));
    EXPECT_EQ(installedVersion(QStringLiteral("@openai/codex")), pinned.value(QStringLiteral("codex")));
    EXPECT_EQ(installedVersion(QStringLiteral("@google/gemini-cli")), pinned.value(QStringLiteral("gemini")));
    EXPECT_EQ(installedVersion(QStringLiteral("opencode-ai")), pinned.value(QStringLiteral("opencode")));
    // The login shell reports a PATH that holds them; the fakes restore PATH.
    qputenv("PATH", QFile::encodeName(programs) + ':' + qgetenv("PATH"));
    // Drops the shell environment remembered so far, so that the changed PATH is read afresh. It
    // has to come before open(), because the application looks for agents once it runs.
    ShellEnv::shared().forgetForTesting();

    open();
    // The agents arrive some time after the application is ready, so the rows are examined after
    // the wait.
    ASSERT_TRUE(waitUntil([&] { return model().missions().agents().size() >= 4; }));
    key(Qt::Key_4);
    unfold(QStringLiteral("agents"));
    for (auto it = pinned.begin(); it != pinned.end(); ++it) {
        const QString& id = it.key();
        EXPECT_TRUE(list().isInstalled(id)) << id.toStdString();
        auto* line = row<SettingsRowFrame>(QStringLiteral("agent-") + id);
        // Asserted before the labels are read, as row() gives null for an agent that isn't listed.
        ASSERT_NE(line, nullptr) << id.toStdString();
        ASSERT_NE(line->detailLabel(), nullptr);
        EXPECT_EQ(line->detailLabel()->givenText(), id + QStringLiteral(" · on your PATH"));
        EXPECT_TRUE(ids().contains(QStringLiteral("agent-args-") + id)) << "an installed agent takes arguments";
    }
    EXPECT_FALSE(list().isInstalled(QStringLiteral("aider")));
    // The default agent says so; another installed one offers to become it.
    const auto words = [&](const QString& id) {
        QStringList found;
        if (auto* line = row<SettingsRowFrame>(QStringLiteral("agent-") + id))
            for (const KitLabel* label : line->findChildren<KitLabel*>())
                found.append(label->givenText());
        return found;
    };
    EXPECT_TRUE(words(QStringLiteral("claude")).contains(QStringLiteral("default")));
    // The empty hint means the default agent offers no action of its own, while the installed
    // codex below offers to take its place.
    EXPECT_EQ(hintOf(row<SettingsRowFrame>(QStringLiteral("agent-claude"))), QString());
    EXPECT_FALSE(words(QStringLiteral("codex")).contains(QStringLiteral("default")));
    EXPECT_EQ(hintOf(row<SettingsRowFrame>(QStringLiteral("agent-codex"))), QStringLiteral("↵ make default"));
    // Missing with no installer tool to run: drawn faint.
    const auto opacity = [&](const QString& id) {
        auto* line = row<SettingsRowFrame>(QStringLiteral("agent-") + id);
        auto* effect = line ? qobject_cast<QGraphicsOpacityEffect*>(line->graphicsEffect()) : nullptr;
        // A row without an opacity effect is drawn in full, so it counts as 1.0. A faint row has
        // to carry an effect with the value 0.6.
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_DOUBLE_EQ(opacity(QStringLiteral("aider")), 0.6);
    EXPECT_DOUBLE_EQ(opacity(QStringLiteral("claude")), 1.0);
    snapshot(QStringLiteral("missions-agents-installed"));
}

TEST_F(SettingsAppTest, TheArgumentsEditorRefusesAReservedFlagAndWarnsOfADangerousOne)
{
    fakes.add({.name = QStringLiteral("claude")});
    open();
    ASSERT_TRUE(waitUntil([&] { return !model().missions().agents().isEmpty(); }));
    key(Qt::Key_4);
    unfold(QStringLiteral("agents"));
    moveTo(QStringLiteral("agent-args-claude"));
    key(Qt::Key_Return);
    SettingsEditLine* edit = editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->field()->placeholderText(), QStringLiteral("e.g. --model opus"));
    // The last note is the one that changes with the text: it explains the setting while the field
    // is empty, then names the reserved flag or gives the warning. The first shows the command
    // line.
    ASSERT_EQ(edit->notes().size(), 2);
    EXPECT_EQ(edit->notes()[1]->givenText(),
        QStringLiteral("Added after the arguments Quillmore sets, on every mission Claude Code runs."));

    // A flag Quillmore sets itself: Return keeps the editor open and stores nothing.
    type(QStringLiteral("--print"));
    EXPECT_EQ(hintOf(edit), QStringLiteral("esc cancel"));
    ASSERT_EQ(edit->notes().size(), 2);
    EXPECT_TRUE(edit->notes()[0]->givenText().startsWith(QStringLiteral("claude ")))
        << "the command line a mission runs";
    EXPECT_TRUE(edit->notes()[1]->givenText().contains(QStringLiteral("--print")));
    key(Qt::Key_Return);
    // The editor still belongs to claude and the key is still undefined, so the refused Return
    // neither closed the editor nor stored part of the text.
    EXPECT_EQ(list().editingArgs(), std::optional<QString>(QStringLiteral("claude")));
    EXPECT_TRUE(Defaults::shared().value(QStringLiteral("agentArgs.claude")).isUndefined());

    // A flag that skips the permission checks is allowed, with a warning.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Together with the select-all before it, this empties the field. Without it the new flag
    // would be added to the refused one, and the text would still be refused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    type(QStringLiteral("--dangerously-skip-permissions"));
    EXPECT_EQ(hintOf(edit), QStringLiteral("↵ save"));
    ASSERT_EQ(edit->notes().size(), 2);
    const QString warning = edit->notes()[1]->givenText();
    EXPECT_FALSE(warning.isEmpty());
    // The usual explanation takes the same place as the warning, so its opening words are ruled
    // out to show that the note really changed.
    EXPECT_FALSE(warning.startsWith(QStringLiteral("Added after")));
    settle();
    // Saved directly and not through snapshot(), so the file name has no "screen-" prefix.
    saveSnapshot(window(), QStringLiteral("settings"), QStringLiteral("agent-args-warning"));
    key(Qt::Key_Return);
    EXPECT_FALSE(list().editingArgs().has_value());
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("agentArgs.claude")).toString(),
        QStringLiteral("--dangerously-skip-permissions"));
    // Once the editor has closed, the line is a row frame again, so it is looked up anew after the
    // save.
    auto* line = row<SettingsRowFrame>(QStringLiteral("agent-args-claude"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->detailLabel(), nullptr);
    EXPECT_TRUE(line->detailLabel()->givenText().contains(warning)) << "the closed line keeps the warning";

    // Delete on the line clears them.
    key(Qt::Key_Delete);
    EXPECT_TRUE(Defaults::shared().value(QStringLiteral("agentArgs.claude")).isUndefined());
}

TEST_F(SettingsAppTest, AnAgentThatIsMissingOffersItsInstallCard)
{
    // npm on the PATH gives every missing agent an install through it; it never runs here.
    fakes.add({.name = QStringLiteral("npm")});
    open();
    key(Qt::Key_4);
    unfold(QStringLiteral("agents"));
    ASSERT_FALSE(list().isInstalled(QStringLiteral("crush")));
    moveTo(QStringLiteral("agent-crush"));
    ASSERT_TRUE(waitUntil([&] {
        // Settling inside the condition lets the row be redrawn between tries. The install hint
        // appears after the search for npm has finished, not right when the pane opens.
        settle();
        return hintOf(row<SettingsRowFrame>(QStringLiteral("agent-crush"))) == QStringLiteral("↵ install");
    }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return overlays().confirm() != nullptr; }));
    EXPECT_EQ(overlays().confirm()->title, QStringLiteral("Install Crush?"));
    // The card opens at the install control, not in the middle of the window.
    const KeyAction* install = row<SettingsRowFrame>(QStringLiteral("agent-crush"))->findChildren<KeyAction*>().last();
    const QWidget* cancel = window().findChild<QWidget*>(QStringLiteral("confirmCancel"));
    // The card's position is measured once its cancel button is visible, because its layout isn't
    // final before that.
    ASSERT_TRUE(waitUntil([&] { return cancel->isVisible(); }));
    // Both centres are translated to window coordinates so they can be compared. With a control at
    // x 1100, a button in the middle of the 1320 wide window, at 660, would be 440 away and fail
    // the limit of 300.
    const QPoint control = install->mapTo(&window(), install->rect().center());
    const QPoint card = cancel->mapTo(&window(), cancel->rect().center());
    EXPECT_LT(std::abs(card.x() - control.x()), 300) << "control at x " << control.x() << ", card at x " << card.x();
    EXPECT_LT(std::abs(card.y() - control.y()), 300) << "control at y " << control.y() << ", card at y " << card.y();
    EXPECT_EQ(overlays().confirm()->subject, QStringLiteral("npm install -g @charmland/crush"));
    settle();
    saveSnapshot(window(), QStringLiteral("settings"), QStringLiteral("install-card"));
    clickOn(window().findChild<QWidget*>(QStringLiteral("confirmCancel")));
    settle();
    EXPECT_EQ(overlays().confirm(), nullptr);
    // The fake program records its runs, so an empty record shows that neither opening the card
    // nor cancelling it started the command.
    EXPECT_TRUE(fakes.invocations(QStringLiteral("npm")).isEmpty()) << "nothing installs without the person's word";
}

TEST_F(SettingsAppTest, ASavedReplyIsEditedUndoneAndRemovedThroughTheScreen)
{
    open();
    key(Qt::Key_2);
    unfold(QStringLiteral("replies"));
    const QString first = QStringLiteral("Looks good to me, thanks!");

    // Return opens the first reply's editor; every key is stored at once.
    moveTo(QStringLiteral("reply-0"));
    key(Qt::Key_Return);
    // The call also waits until the field has the keyboard, which type() needs.
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->field()->toPlainText(), first);
    type(QStringLiteral(" Ship it."));
    // No Return or Escape has been pressed yet, so the text can only be in the file because typing
    // itself stores it.
    EXPECT_EQ(storedReplies().toArray().first().toString(), first + QStringLiteral(" Ship it."));

    // Undo in the field takes the typing back, in the file too.
    for (int i = 0; i < 9 && editor()->field()->toPlainText() != first; ++i) {
        // The typed text has nine characters, so nine undo steps are enough even if each takes
        // back a single one. The loop ends sooner when the field joins several characters into one
        // step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    EXPECT_EQ(editor()->field()->toPlainText(), first);
    EXPECT_EQ(storedReplies().toArray().first().toString(), first);
    key(Qt::Key_Escape);
    // The value -1 means that no reply is being edited. The editor has to be closed before Delete,
    // which would otherwise act on the text in the field.
    EXPECT_EQ(list().editingReply(), -1);

    // Delete removes the reply under the cursor, with a toast.
    key(Qt::Key_Delete);
    const QJsonArray left = storedReplies().toArray();
    // Two of the three built-in replies remain, and the first of them is now "reply-0", the line
    // whose hint is clicked below.
    ASSERT_EQ(left.size(), 2);
    EXPECT_NE(left.first().toString(), first);
    EXPECT_EQ(overlays().toast(), QStringLiteral("Removed the saved reply"));

    // Its "del remove" hint does the same by a click.
    clickOn(row<QWidget>(QStringLiteral("reply-0"))->findChildren<KeyAction*>().last());
    settle();
    EXPECT_EQ(storedReplies().toArray().size(), 1);
    // The file and the model have to agree, so a removal that reached just one of the two would
    // fail here.
    EXPECT_EQ(model().savedReplies().all().size(), 1);
}

TEST_F(SettingsAppTest, OpenAtLoginWritesReadsBackAndRemovesTheAutostartEntry)
{
    open();
    const QString entry = loginItem.entryPath();
    // Stops the test before the switch is used if the entry would lie outside the temporary home,
    // so no real autostart folder is written to.
    ASSERT_TRUE(entry.startsWith(home.path())) << entry.toStdString();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(current(), QStringLiteral("login"));
    EXPECT_FALSE(list().store().login());

    key(Qt::Key_Space);
    ASSERT_TRUE(QFile::exists(entry));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept so that the entry can be put back unchanged after the hidden version has been tried.
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Exec=\"/opt/quillmore/bin/quillmore\"")) << text.toStdString();
    EXPECT_TRUE(list().store().login());
    EXPECT_FALSE(list().store().loginError().has_value());

    // The switch reads the entry back: the desktop hiding it turns it off.
    writeFile(entry, text + "Hidden=true\n");
    // Going to the inbox destroys the screen, and coming back creates a new one that reads the
    // entry from disk. The store is therefore checked after the return and not right after the
    // file changes.
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    settle();
    EXPECT_FALSE(list().store().login());
    writeFile(entry, text);
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    settle();
    EXPECT_TRUE(list().store().login());

    key(Qt::Key_Space);
    // Turning the switch off deletes the file; it doesn't leave an entry marked as hidden.
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(list().store().login());
}

TEST_F(SettingsAppTest, CloneLinesTellAFolderThatIsThereFromOneThatIsGone)
{
    open();
    key(Qt::Key_4);
    unfold(QStringLiteral("folders"));
    // Both rows are fetched and checked before anything moves or is deleted, since a redraw may
    // replace the widgets these pointers refer to.
    auto* there = row<SettingsRowFrame>(QStringLiteral("clone-mona/app"));
    auto* gone = row<SettingsRowFrame>(QStringLiteral("clone-mona/lib"));
    ASSERT_NE(there, nullptr);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(there->detailLabel()->givenText(), SettingsList::shownPath(clones.path()));
    EXPECT_EQ(gone->detailLabel()->givenText(),
        SettingsList::shownPath(clones.path() + QStringLiteral("/gone")) + QStringLiteral(" · not found"));
    QStringList thereHints;
    for (const KeyAction* hint : there->hints())
        thereHints.append(hint->accessibleName());
    EXPECT_EQ(thereHints, (QStringList{QStringLiteral("↵ reveal"), QStringLiteral("del forget")}));
    // A folder that is gone can't be revealed, so forgetting it is the one action left.
    ASSERT_EQ(gone->hints().size(), 1);
    EXPECT_EQ(gone->hints()[0]->accessibleName(), QStringLiteral("del forget"));

    // Delete forgets the folder that is gone; the other stays.
    moveTo(QStringLiteral("clone-mona/lib"));
    key(Qt::Key_Delete);
    EXPECT_TRUE(Defaults::shared().value(QStringLiteral("checkout.mona/lib")).isUndefined());
    EXPECT_FALSE(ids().contains(QStringLiteral("clone-mona/lib")));
    // The folder that exists keeps its stored path, so Delete acted on the line under the cursor
    // and not on the whole section.
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("checkout.mona/app")).toString(), clones.path());
}

TEST_F(SettingsAppTest, TheCommandsRepositoryLineSaysWhoRunsThemAndItsArrowsStepAndStopAtTheEnds)
{
    open();
    key(Qt::Key_4);
    unfold(QStringLiteral("commands"));
    const QList<std::pair<QString, int>> repos = list().commandsRepoList();
    // With fewer than two repositories there is no step to the right to test, and the index of the
    // last but one below would be out of range.
    ASSERT_GE(repos.size(), 2);
    moveTo(QStringLiteral("commands-repo"));
    snapshot(QStringLiteral("allowed-commands"));
    // Looks the arrows up again for each check, because a step may redraw the row and leave
    // earlier pointers behind. A missing row gives an empty list.
    auto arrows = [&] {
        auto* line = row<SettingsRowFrame>(QStringLiteral("commands-repo"));
        return line ? line->findChildren<ChoiceArrow*>() : QList<ChoiceArrow*>{};
    };
    auto* line = row<SettingsRowFrame>(QStringLiteral("commands-repo"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->titleLabel()->givenText(), QStringLiteral("Repository"));
    EXPECT_EQ(line->detailLabel()->givenText(),
        QStringLiteral("Claude Code may run these to check its work. Never when a brief quotes someone else."));
    ASSERT_EQ(arrows().size(), 2);
    // This also shows that the list starts on the first repository, which the counting of clicks
    // below relies on.
    EXPECT_FALSE(arrows()[0]->isEnabled()) << "the first repository has no left";
    EXPECT_TRUE(arrows()[1]->isEnabled());

    click(arrows()[1]);
    EXPECT_EQ(list().currentCommandsRepo(), repos[1].first);
    EXPECT_TRUE(arrows()[0]->isEnabled());
    for (qsizetype i = 2; i < repos.size(); ++i)
        click(arrows()[1]);
    // The first click already reached index 1, so the loop starts at 2. With four repositories it
    // clicks twice more and ends at index 3, and the click to the left further down then gives
    // index 2.
    EXPECT_EQ(list().currentCommandsRepo(), repos.last().first);
    EXPECT_FALSE(arrows()[1]->isEnabled()) << "the last repository has no right";
    click(arrows()[0]);
    EXPECT_EQ(list().currentCommandsRepo(), repos[repos.size() - 2].first);

    // The add line's field prompts with an example of a command.
    moveTo(QStringLiteral("command-new"));
    key(Qt::Key_Return);
    SettingsEditLine* edit = editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->field()->placeholderText(), QStringLiteral("a command, e.g. go test"));
}

} // namespace settings_app_ui_test
} // namespace
