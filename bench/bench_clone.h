#pragma once

// Helpers of the benchmarks that generate a clone: git run to its end with
// a fixed identity, and files written whole.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace BenchClone {

inline void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(QStringList {QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                             QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com"),
                             // No housekeeping in the background while the clock runs.
                             QStringLiteral("-c"), QStringLiteral("gc.auto=0"), QStringLiteral("-c"), QStringLiteral("maintenance.auto=false")}
        + arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    process.waitForFinished(-1);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

}
