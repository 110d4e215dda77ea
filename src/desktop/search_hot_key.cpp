/*
 * Keeps a desktop-wide key registered in step with a setting and turns its presses into opening or
 * closing the search. Handing over a key connects it to press and then runs update, the one place
 * that registers or unregisters it.
 */
#include "desktop/search_hot_key.h"

#include "model/navigation.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/global_hot_key.h"
#include "records/settings_keys.h"

SearchHotKey::SearchHotKey(Defaults& defaults, Session& session, Navigation& navigation, Overlays& overlays,
    std::function<bool()> appActive, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_session(session)
    , m_navigation(navigation)
    , m_overlays(overlays)
    , m_appActive(std::move(appActive))
{
}

void SearchHotKey::setKey(GlobalHotKey* key)
{
    // The old connection goes first, so a replaced key no longer runs press and the same key given
    // twice is not connected twice.
    if (m_key)
        disconnect(m_key, nullptr, this, nullptr);
    m_key = key;
    if (m_key)
        connect(m_key, &GlobalHotKey::pressed, this, &SearchHotKey::press);
    update();
}

void SearchHotKey::update()
{
    if (!m_key)
        return;
    if (settingBool(m_defaults, QStringLiteral("hotkey.search")))
        m_key->registerKey();
    else
        m_key->unregisterKey();
}

void SearchHotKey::press()
{
    // Only a search the user is looking at closes; one left open behind
    // another application comes forward with the window.
    if (m_appActive() && m_overlays.showSearch()) {
        m_overlays.setShowSearch(false);
        return;
    }
    m_navigation.bringMainWindowForward();
    // The window has already come forward, so during start-up or on the welcome screen a press
    // still does that much.
    if (m_session.phase().kind != Session::Phase::Kind::ready || m_navigation.showWelcome())
        return;
    m_overlays.setDropdown(nullptr);
    m_overlays.setShowSearch(true);
}
