#include "desktop/search_hot_key.h"
#include "model/drop_state.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "platform/global_hot_key.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

namespace {

// A desktop key that counts what is asked of it.
class FakeHotKey final : public GlobalHotKey {
public:
    void registerKey() override
    {
        if (!m_registered)
            ++registrations;
        m_registered = true;
    }
    void unregisterKey() override { m_registered = false; }
    bool isRegistered() const override { return m_registered; }

    int registrations = 0;

private:
    bool m_registered = false;
};

class SearchHotKeyTest : public ::testing::Test {
protected:
    SearchHotKeyTest() { Defaults::shared().remove(QStringLiteral("hotkey.search")); }

    void press() { Q_EMIT key.pressed(); }

    void ready() { model.session().setPhase(Session::Phase::of(Session::Phase::Kind::ready)); }

    ManualClock clock;
    bool active = false;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .appActive = [this] { return active; }}};
    SearchHotKey& hotKey = model.searchHotKey();
    Overlays& overlays = model.overlays();
    QSignalSpy raised{&model.navigation(), &Navigation::mainWindowWanted};
    FakeHotKey key;
};

TEST_F(SearchHotKeyTest, TheSettingRegistersAndRemovesTheKey)
{
    EXPECT_FALSE(hotKey.available());
    hotKey.setKey(&key);
    EXPECT_TRUE(hotKey.available());
    EXPECT_TRUE(key.isRegistered()) << "on while the setting is absent";

    Defaults::shared().set(QStringLiteral("hotkey.search"), false);
    hotKey.update();
    EXPECT_FALSE(key.isRegistered());
    Defaults::shared().set(QStringLiteral("hotkey.search"), true);
    hotKey.update();
    hotKey.update();
    EXPECT_TRUE(key.isRegistered());
    EXPECT_EQ(key.registrations, 2) << "switched on twice, registered once";

    Defaults::shared().set(QStringLiteral("hotkey.search"), QStringLiteral("off"));
    hotKey.update();
    EXPECT_TRUE(key.isRegistered()) << "a value that is no Boolean reads as on";
}

TEST_F(SearchHotKeyTest, APressBringsTheWindowWithTheSearchOnceStartUpIsThrough)
{
    hotKey.setKey(&key);
    press();
    QCoreApplication::processEvents();
    EXPECT_EQ(raised.size(), 1);
    EXPECT_FALSE(overlays.showSearch()) << "still starting: the window only";

    ready();
    model.navigation().setShowWelcome(true);
    hotKey.press();
    EXPECT_EQ(raised.size(), 2);
    EXPECT_FALSE(overlays.showSearch()) << "the welcome screen shows";

    model.navigation().setShowWelcome(false);
    overlays.setDropdown(std::make_shared<const DropState>());
    hotKey.press();
    EXPECT_EQ(raised.size(), 3);
    EXPECT_TRUE(overlays.showSearch());
    EXPECT_EQ(overlays.dropdown(), nullptr) << "an open dropdown closes";
}

TEST_F(SearchHotKeyTest, APressTogglesOnlyASearchTheUserIsLookingAt)
{
    ready();
    overlays.setShowSearch(true);
    hotKey.press();
    EXPECT_EQ(raised.size(), 1) << "another application is in front: the window comes forward";
    EXPECT_TRUE(overlays.showSearch());

    active = true;
    hotKey.press();
    EXPECT_EQ(raised.size(), 1);
    EXPECT_FALSE(overlays.showSearch()) << "in front with the search open: it closes, nothing else";
    hotKey.press();
    EXPECT_TRUE(overlays.showSearch());
}

}
