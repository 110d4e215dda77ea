// The settings screen in the running application: reached with its key,
// its panes picked with the digits, its list worked with the keyboard, with
// PNG snapshots of every pane (ui-snapshots/settings/screen-*.png).

#include "app_shell_fixture.h"

#include "app/main_view.h"
#include "model/drop_state.h"
#include "settings/settings_list.h"
#include "settings/settings_state.h"
#include "support/ui_snapshot.h"
#include "ui/kit/list_header.h"
#include "ui/kit/text_size.h"
#include "ui/settings/settings_key_hints.h"
#include "ui/settings/settings_list_view.h"
#include "ui/settings/settings_pane_button.h"
#include "ui/settings/settings_screen.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {
namespace settings_app_ui_test {

class SettingsAppTest : public AppShellTest {
protected:
    SettingsAppTest()
    {
        for (const char* key : {"savedReplies", "menuBarIcon", "grainOn"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // One clone on disk, one whose folder has gone.
        Defaults::shared().set(QStringLiteral("checkout.mona/app"), clones.path());
        Defaults::shared().set(QStringLiteral("checkout.mona/lib"), clones.path() + QStringLiteral("/gone"));
    }
    ~SettingsAppTest() override
    {
        for (const char* key : {"savedReplies", "menuBarIcon", "grainOn"})
            Defaults::shared().remove(QString::fromLatin1(key));
        TextSize::shared().setIndex(TextSize::defaultIndex);
        Defaults::shared().remove(QStringLiteral("checkout.mona/app"));
        Defaults::shared().remove(QStringLiteral("checkout.mona/lib"));
    }

    QTemporaryDir clones;

    void open()
    {
        makeApp();
        window().resize(1320, 810);
        activate();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
        settle();
    }

    AppModel& model() { return app->model(); }
    SettingsScreen* screen() { return window().findChild<SettingsScreen*>(); }
    SettingsList& list() { return screen()->list(); }
    QStringList ids()
    {
        QStringList found;
        for (const SettingsLine& line : list().lines())
            found.append(line.id());
        return found;
    }
    QString current() { return ids().value(list().cursor()); }

    // Lets the list draw its change.
    static void settle()
    {
        settleChanges();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        press(key, modifiers);
        settle();
    }
    // Puts the cursor on a line with the keys.
    void moveTo(const QString& id)
    {
        const int target = int(ids().indexOf(id));
        ASSERT_GE(target, 0) << id.toStdString();
        while (list().cursor() < target)
            key(Qt::Key_J);
        while (list().cursor() > target)
            key(Qt::Key_K);
    }
    void snapshot(const QString& name)
    {
        settle();
        saveSnapshot(window(), QStringLiteral("settings"), QStringLiteral("screen-") + name);
    }
    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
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
    ASSERT_EQ(screen()->paneButtons().size(), 6);
    EXPECT_TRUE(screen()->paneButtons()[0]->values().chosen);
    EXPECT_EQ(screen()->listView()->rows().size(), list().lines().size());
    EXPECT_TRUE(screen()->listView()->footer()->isVisible());
    snapshot(QStringLiteral("general"));

    // j and ↓ move, k and ↑ move back.
    EXPECT_EQ(current(), QStringLiteral("login"));
    key(Qt::Key_J);
    EXPECT_EQ(current(), QStringLiteral("menubar"));
    key(Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("textsize"));
    key(Qt::Key_Up);
    key(Qt::Key_K);
    EXPECT_EQ(current(), QStringLiteral("login"));

    // Space flips a switch into the settings.
    moveTo(QStringLiteral("menubar"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true));
    key(Qt::Key_Space);
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true));
    key(Qt::Key_Space);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), false));

    // ← and → step a choice without wrapping.
    moveTo(QStringLiteral("textsize"));
    TextSize::shared().setIndex(1);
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
    EXPECT_EQ(list().cursor(), 0);

    // Return unfolds the saved replies: the three built-in ones and the add line.
    moveTo(QStringLiteral("replies"));
    key(Qt::Key_Return);
    EXPECT_TRUE(ids().contains(QStringLiteral("reply-2")));
    EXPECT_TRUE(ids().contains(QStringLiteral("reply-new")));
    snapshot(QStringLiteral("github"));

    // The add line's field takes the keys, j and Space among them; Return adds.
    moveTo(QStringLiteral("reply-new"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    EXPECT_TRUE(list().typing());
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
    moveTo(QStringLiteral("commands-repo"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return overlays().dropdown() != nullptr; }));
    EXPECT_FALSE(overlays().dropdown()->items.isEmpty());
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
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    EXPECT_EQ(model().navigation().section(), AppSection::inbox);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(model().settings().shownList(), nullptr);
    key(Qt::Key_4);
    EXPECT_EQ(model().settings().pane(), SettingsPane::notifications) << "digits pick panes only in the settings";
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(list().pane(), SettingsPane::notifications);
}

TEST_F(SettingsAppTest, AnOpenerNamesThePaneAndAnUnknownOneShowsGeneral)
{
    open();
    model().settings().setPaneRaw(QStringLiteral("no such pane"));
    settle();
    EXPECT_EQ(list().pane(), SettingsPane::general);
    model().navigation().setSection(AppSection::inbox);
    settle();
    model().settings().setPane(SettingsPane::shortcuts);
    model().navigation().setSection(AppSection::settings);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(list().pane(), SettingsPane::shortcuts);
    EXPECT_TRUE(screen()->paneButtons()[4]->values().chosen);
}

} // namespace settings_app_ui_test
} // namespace
