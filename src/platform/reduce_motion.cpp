/*
 * Folds two desktop flags and the application's own setting into one answer, and announces it only
 * when it flips. The desktop's values come from the portal's replies and change signal, or else
 * from kdeglobals and a gsettings process. An accepted value sets m_gnomeOff or m_kdeOff and then
 * passes through setDesktop() to refresh(), which compares the answer with m_on. A change of the
 * application's setting enters at refresh() directly.
 */
#include "platform/reduce_motion.h"

#include "platform/defaults.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString desktopPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

// The portal's Read wraps the value in one variant more than ReadOne does.
QVariant unwrapped(QVariant value)
{
    // Peels until a plain value is left, so the same code takes a value with no wrapper, one or
    // several.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}

ReduceMotion::ReduceMotion(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == settingKey())
            refresh();
    });
    if (qEnvironmentVariableIsSet("QUILLMORE_REDUCE_MOTION")) {
        m_desktop = qEnvironmentVariable("QUILLMORE_REDUCE_MOTION") == QLatin1String("1");
        // Counts as asked, so askDesktop() returns at once and no desktop answer overwrites the
        // variable's.
        m_asked = true;
    }
    // Stored without going through refresh(), so the starting state is not announced as a change.
    m_on = on();
}

ReduceMotion& ReduceMotion::shared()
{
    // Never deleted, so its destructor does not run among those of the static objects at exit.
    static auto* instance = new ReduceMotion(Defaults::shared());
    return *instance;
}

void ReduceMotion::askDesktop(const QDBusConnection& bus)
{
    if (m_asked)
        return;
    m_asked = true;
    if (bus.isConnected())
        askPortal(bus);
    else
        askWithoutPortal();
}

QString ReduceMotion::settingKey() { return QStringLiteral("reduceMotion"); }

// Either side is enough: the application's setting can't bring animations back when the desktop
// has them off.
bool ReduceMotion::on() const { return m_desktop || m_defaults.boolValue(settingKey(), false); }

// Walks the lines once, remembering whether the last group header was exactly [KDE]. A later
// factor in that group replaces an earlier one, and a value that is not a number leaves the result
// as it was. For example, "AnimationDurationFactor[$i]=0.0" under [KDE] has its key cut at the
// bracket, reads as 0 and gives true; "=0.5" gives false.
std::optional<bool> ReduceMotion::kdeAnimationsOff(const QByteArray& kdeglobals)
{
    std::optional<bool> off;
    bool inGroup = false;
    for (const QByteArray& raw : kdeglobals.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[KDE]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        QByteArray key = line.left(equals).trimmed();
        // Flags such as [$i] may follow a key's name.
        if (const qsizetype flags = key.indexOf('['); flags >= 0)
            key.truncate(flags);
        if (key != kdeKey.toLatin1())
            continue;
        bool number = false;
        const double factor = line.mid(equals + 1).trimmed().toDouble(&number);
        if (number)
            off = factor == 0;
    }
    return off;
}

void ReduceMotion::askPortal(QDBusConnection bus)
{
    // The slot is found by its types' names, known only once registered.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the reads are sent, so that a change made while they are under way is not
    // missed.
    bus.connect(desktopPortal, desktopPortalPath, portalSettings, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    for (const QString& group : {gnomeGroup, kdeGroup}) {
        const QString key = group == gnomeGroup ? gnomeKey : kdeKey;
        QDBusMessage read =
            QDBusMessage::createMethodCall(desktopPortal, desktopPortalPath, portalSettings, QStringLiteral("Read"));
        read << group << key;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            // Only the GNOME read may start the fallback: with no portal both reads fail, and
            // acting on each would run it twice.
            if (!reply.isError()) {
                setPortalValue(group, key, reply.value().variant());
            } else if (group == gnomeGroup && reply.error().type() != QDBusError::Other) {
                // An unknown key is the portal's own error; any other means no portal.
                askWithoutPortal();
            }
        });
    }
}

void ReduceMotion::askWithoutPortal()
{
    const QString kdeglobals =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    QFile file(kdeglobals);
    if (!kdeglobals.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // A file that sets no factor counts as animations on.
        m_kdeOff = kdeAnimationsOff(file.readAll()).value_or(false);
        setDesktop();
    }
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0) {
            // Read only after a normal exit with code 0; otherwise the flag keeps its value.
            m_gnomeOff = process->readAllStandardOutput().trimmed() == "false";
            setDesktop();
        }
    });
    // When the program can't be started, finished() never comes, so the process is deleted from
    // here. After a crash both signals come, and a second deleteLater() does no harm.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(gsettings, {QStringLiteral("get"), gnomeGroup, gnomeKey});
}

void ReduceMotion::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    setPortalValue(group, key, value.variant());
}

// The subscription is not narrowed to the two keys, so other settings arrive here too and leave
// without a refresh. The KDE value is put into a one-line kdeglobals text, so that one parser
// judges both sources: 0 becomes "AnimationDurationFactor=0" under [KDE] and gives true.
void ReduceMotion::setPortalValue(const QString& group, const QString& key, const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    if (group == gnomeGroup && key == gnomeKey && plain.typeId() == QMetaType::Bool)
        m_gnomeOff = !plain.toBool();
    else if (group == kdeGroup && key == kdeKey)
        m_kdeOff = kdeAnimationsOff("[KDE]\n" + kdeKey.toLatin1() + '=' + plain.toString().toLatin1()).value_or(false);
    else
        return;
    setDesktop();
}

void ReduceMotion::setDesktop()
{
    // Worked out from both flags, so one desktop's "on" does not wipe out the other's "off".
    m_desktop = m_gnomeOff || m_kdeOff;
    refresh();
}

void ReduceMotion::refresh()
{
    if (on() == m_on)
        return;
    // Stored before the signal goes out, so a slot that leads back here does not announce the same
    // change again.
    m_on = on();
    Q_EMIT changed(m_on);
}
