#pragma once

#include <QObject>

#include <functional>

class Defaults;
class GlobalHotKey;
class Navigation;
class Overlays;
class Session;

// Search from anywhere: the global hot key's setting ("hotkey.search", on
// while absent or not a Boolean) and what a press does. The desktop's key
// itself is the shell's to make (GlobalHotKey::forThisDesktop) and is handed
// over once at launch; without one there is no hot key and no settings row.
//
// A press toggles the search: with the application active and the search
// open it closes the search; otherwise it brings the main window forward
// (Navigation::bringMainWindowForward, which also closes the tray's panel)
// and, once start-up is through and no welcome screen shows, closes any
// dropdown and opens the search.
//
// GUI thread only.
class SearchHotKey final : public QObject {
    Q_OBJECT
public:
    // `appActive`: whether the user is in the application now.
    SearchHotKey(Defaults& defaults, Session& session, Navigation& navigation, Overlays& overlays,
        std::function<bool()> appActive, QObject* parent = nullptr);

    // The desktop's key, not owned (it outlives this object or is replaced
    // first); its presses run `press`. Then `update`.
    void setKey(GlobalHotKey* key);
    // A key was given: the desktop has a global hot key.
    bool available() const { return m_key != nullptr; }

    // Registers or removes the key to match the setting. Called at launch
    // and after every change of the setting.
    void update();
    // What a press of the hot key does (also the tray panel's search).
    void press();

private:
    Defaults& m_defaults;
    Session& m_session;
    Navigation& m_navigation;
    Overlays& m_overlays;
    std::function<bool()> m_appActive;
    GlobalHotKey* m_key = nullptr;
};
