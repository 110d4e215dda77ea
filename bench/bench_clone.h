#pragma once

// Helpers of the benchmarks that generate a clone: git run to its end with
// a fixed identity, and files written whole.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace BenchClone {

inline void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(
        QStringList{QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
            QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com"),
            // No housekeeping in the background while the clock runs.
            QStringLiteral("-c"), QStringLiteral("gc.auto=0"), QStringLiteral("-c"),
            QStringLiteral("maintenance.auto=false")}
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

// A repository in `root` with one commit of `folders` × `files` files, the
// file `file` of folder `folder` at path(folder, file) holding content(folder,
// file).
inline void committedTree(const QString& root, int folders, int files,
    const std::function<QString(int folder, int file)>& path,
    const std::function<QByteArray(int folder, int file)>& content)
{
    git(root, {QStringLiteral("init"), QStringLiteral("-q")});
    for (int f = 0; f < folders; ++f) {
        for (int i = 0; i < files; ++i) {
            const QString file = root + u'/' + path(f, i);
            QDir().mkpath(file.section(u'/', 0, -2));
            writeFile(file, content(f, i));
        }
    }
    git(root, {QStringLiteral("add"), QStringLiteral("-A")});
    git(root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Generated")});
}

}
