#pragma once

#include <QObject>

#include <optional>

class Defaults;
class QDBusConnection;
class QDBusVariant;

// Whether animations should stand still: the desktop's accessibility setting
// (GNOME's "enable-animations" off, or KDE's AnimationDurationFactor 0) or
// the application's own "reduceMotion" setting. The environment variable
// QUILLMORE_REDUCE_MOTION decides instead of the desktop when set: "1" on,
// anything else off, so tests and picture runs do not depend on the desktop.
//
// The desktop is asked, once askDesktop() is called, through the settings
// portal, whose changes arrive as they happen; without a portal, once,
// through gsettings and KDE's kdeglobals. Answers arrive later, so a view
// follows changed() rather than reading on() once. GUI thread only.
class ReduceMotion : public QObject {
    Q_OBJECT
public:
    explicit ReduceMotion(Defaults& defaults, QObject* parent = nullptr);

    // The application's one, over Defaults::shared(); the application asks
    // the desktop over the session bus after its first frame.
    static ReduceMotion& shared();

    // Asks the desktop over `bus` (or through gsettings when it has no
    // portal), unless the environment decides. Only the first call asks.
    void askDesktop(const QDBusConnection& bus);

    // The defaults key of the application's own setting.
    static QString settingKey();

    bool on() const;
    // The desktop's part alone.
    bool desktopOn() const { return m_desktop; }

    // What a kdeglobals file says: true when its [KDE] group sets
    // AnimationDurationFactor to 0, none when it sets no factor.
    static std::optional<bool> kdeAnimationsOff(const QByteArray& kdeglobals);

Q_SIGNALS:
    void changed(bool on);

private Q_SLOTS:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void askPortal(QDBusConnection bus);
    void askWithoutPortal();
    void setPortalValue(const QString& group, const QString& key, const QVariant& value);
    void setDesktop();
    void refresh();

    Defaults& m_defaults;
    bool m_asked = false;
    bool m_desktop = false;
    bool m_gnomeOff = false;
    bool m_kdeOff = false;
    bool m_on = false; // as last announced
};
