/*
 * Switches opening at login by writing or removing one desktop entry, and reads the state back by
 * parsing that entry. system() settles once per process which program the entry may start.
 * Switching on needs that program, while switching off works without it.
 */
#include "platform/login_item.h"

#include "platform/atomic_file.h"
#include "platform/bundle_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An Exec value: the path double-quoted with the characters the quoting
// rule reserves escaped, then the string escape of backslashes applied over
// that, and "%" doubled so no field code is read into it.
QString execValue(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Must come after the loop, since it also doubles the backslashes added there: a dollar sign
    // ends up behind two backslashes, and a single backslash becomes four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool insideBuildFolder(const QString& program)
{
    QDir folder = QFileInfo(program).absoluteDir();
    // Looks in the program's own folder and up to three above it: for /b/src/app/prog these are
    // /b/src/app, /b/src, /b and the root. A build nested deeper than that isn't recognised.
    for (int level = 0; level < 4; ++level) {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return true;
        if (!folder.cdUp())
            return false;
    }
    return false;
}

}

LoginItem::LoginItem(QString folder, std::optional<QString> program)
    : m_folder(std::move(folder))
    , m_program(std::move(program))
{
}

LoginItem& LoginItem::system()
{
    // Made on the first call and never deleted, so the reference holds until the process ends.
    static LoginItem* instance = [] {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
        const QString program = QCoreApplication::applicationFilePath();
        std::optional<QString> installed;
        if (!program.isEmpty() && !insideBuildFolder(program))
            installed = program;
        return new LoginItem(folder, installed);
    }();
    return *instance;
}

QString LoginItem::entryPath() const
{
    return m_folder + QLatin1Char('/') + QString::fromLatin1(bundle::name).toLower() + QStringLiteral(".desktop");
}

bool LoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Keys count only inside the main group; another group of the file may use the same key names
    // for something else.
    bool inEntry = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        // Blank lines end here. A commented-out key passes but keeps its "#" in the key, so it
        // matches neither name below.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    // An entry with neither key counts as on, as does one holding values other than the exact
    // lower-case words tested above.
    return true;
}

QByteArray LoginItem::entryText(const QString& program)
{
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + QString::fromLatin1(bundle::name)
        + QStringLiteral("\nExec=") + execValue(program) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

std::optional<QString> LoginItem::setEnabled(bool on)
{
    if (!on) {
        QFile file(entryPath());
        // An entry that is already gone counts as switched off, not as a failure.
        if (!file.exists() || file.remove())
            return std::nullopt;
        return QStringLiteral("Couldn't remove ") + entryPath() + QStringLiteral(": ") + file.errorString();
    }
    // Refused before anything is touched, so such a build leaves no folder behind.
    if (!m_program)
        return QStringLiteral("Only the installed app can open at login.");
    // mkpath also succeeds when the folder is there already.
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("Couldn't make the folder ") + m_folder + QLatin1Char('.');
    const AtomicFile::Outcome outcome = AtomicFile::write(entryPath(), entryText(*m_program));
    if (!outcome.ok)
        return QStringLiteral("Couldn't write the autostart entry: ") + outcome.error;
    return std::nullopt;
}
