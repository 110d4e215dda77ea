/*
 * Compares two branches of a local bare repository by running git on it. Names are checked first,
 * as they go into a path and arguments; a failure of either git call gives no result. The caller
 * is blocked until both are done.
 */
#include "demo_origin.h"

#include <QDir>
#include <QProcess>

namespace {

// The demo's gh keeps the origins in XDG_DATA_HOME, else ~/.local/share.
QString originsFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    return (data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data)
        + QStringLiteral("/quillmore-demo-origins");
}

std::optional<QString> git(const QString& origin, const QStringList& arguments)
{
    // A git still running after ten seconds is killed when `process` is destroyed.
    QProcess process;
    process.start(QStringLiteral("git"), QStringList{QStringLiteral("--git-dir=") + origin} + arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool usableName(const QString& name)
{
    // A leading dash would read as an option, and `..` as a parent folder or a range.
    return !name.isEmpty() && !name.startsWith(u'-') && !name.contains(QStringLiteral(".."));
}

}

std::optional<DemoOriginBranch> demoOriginBranch(const QString& fullName, const QString& base, const QString& head)
{
    if (!usableName(fullName) || !usableName(base) || !usableName(head))
        return std::nullopt;
    const QString origin = originsFolder() + u'/' + fullName + QStringLiteral(".git");
    if (!QDir(origin).exists())
        return std::nullopt;
    // Two dots count the commits `head` has and `base` lacks; the three dots below compare with
    // the common ancestor, so later commits on `base` don't show in the diff.
    const QString range = QStringLiteral("refs/heads/") + base + QStringLiteral("..refs/heads/") + head;
    const std::optional<QString> count = git(origin, {QStringLiteral("rev-list"), QStringLiteral("--count"), range});
    const std::optional<QString> diff = git(origin,
        {QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
            QStringLiteral("refs/heads/") + base + QStringLiteral("...refs/heads/") + head});
    if (!count || !diff)
        return std::nullopt;
    return DemoOriginBranch{count->trimmed().toInt(), *diff};
}
