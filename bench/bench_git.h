#pragma once

// Generated clones for the benchmarks: plain git and plain files, no test
// framework.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs git in `folder` as a fixed identity, with no housekeeping in the
// background while the clock runs; waits for it.
inline void benchGit(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(QStringList {QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                             QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com"),
                             QStringLiteral("-c"), QStringLiteral("gc.auto=0"), QStringLiteral("-c"), QStringLiteral("maintenance.auto=false")}
        + arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    process.waitForFinished(-1);
}

// Writes a file whole.
inline void writeBenchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}
