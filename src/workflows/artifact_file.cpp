#include "workflows/artifact_file.h"

#include "github/github_downloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <cstdio>
#include <utility>

namespace {

// Enough tries for any real folder; a folder that takes more is a sign of
// something else going wrong, and the loop must end.
constexpr int mostCopies = 10000;

// The longest file name most file systems take, in bytes.
constexpr qsizetype longestName = 255;

bool unsafeInName(QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; }

// Marks that turn the text's reading direction: "invoice\u202Egpj.zip"
// shows as "invoicepiz.jpg".
bool turnsDirection(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The longest start of `text` that takes at most `bytes` bytes in UTF-8,
// whole characters only.
QString utf8Prefix(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char16_t unit = text.at(end).unicode();
        const qsizetype width = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (used + width > bytes)
            break;
        used += width;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Moves `from` onto `to`, which this process just created empty, replacing
// it; false when the two sit on different file systems or the move failed.
bool moveOnto(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void copyInto(const QString& from, QFile& target)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw DownloadFileError(QStringLiteral("The download couldn't be read: %1").arg(source.errorString()));
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            throw DownloadFileError(QStringLiteral("The file couldn't be written: %1").arg(target.errorString()));
    }
    if (source.error() != QFileDevice::NoError)
        throw DownloadFileError(QStringLiteral("The download couldn't be read: %1").arg(source.errorString()));
    if (!target.flush())
        throw DownloadFileError(QStringLiteral("The file couldn't be written: %1").arg(target.errorString()));
}

}

std::optional<QString> safeArtifactFileName(const QString& name, int copy)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (!turnsDirection(c))
            safe += unsafeInName(c) ? QChar(u'_') : c;
    }
    qsizetype dots = 0;
    while (dots < safe.size() && safe.at(dots) == u'.')
        ++dots;
    safe.remove(0, dots);
    if (safe.isEmpty())
        return std::nullopt;
    const QString ending = (copy > 1 ? QStringLiteral(" %1").arg(copy) : QString()) + QStringLiteral(".zip");
    return utf8Prefix(safe, longestName - ending.toUtf8().size()) + ending;
}

QString saveArtifactFile(const QString& zipPath, const QString& folder, const QString& artifactName)
{
    if (!safeArtifactFileName(artifactName))
        throw DownloadFileError(QStringLiteral("“%1” can't be used as a file name.").arg(artifactName));
    if (!QDir().mkpath(folder))
        throw DownloadFileError(QStringLiteral("The folder %1 couldn't be made.").arg(folder));
    const QDir dir(folder);
    QFile target;
    for (int copy = 1;; ++copy) {
        target.setFileName(dir.filePath(*safeArtifactFileName(artifactName, copy)));
        // Created exclusively: a file that appeared meanwhile is never opened.
        if (target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // A link counts as taken even when it leads nowhere.
        const QFileInfo taken(target.fileName());
        if (!(taken.exists() || taken.isSymLink()) || copy >= mostCopies)
            throw DownloadFileError(QStringLiteral("The file couldn't be made: %1").arg(target.errorString()));
    }
    const QString path = target.fileName();
    try {
        if (!moveOnto(zipPath, path))
            copyInto(zipPath, target);
    } catch (...) {
        target.close();
        QFile::remove(path);
        throw;
    }
    return path;
}

QCoro::Task<QString> saveArtifactToDownloads(QString zipPath, QString artifactName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        throw DownloadFileError(QStringLiteral("There's no Downloads folder."));
    // What the pool's thread answers: the path, or the sentence of the failure
    // (a future carries only Qt's own exceptions across).
    QFuture<std::pair<QString, QString>> saving =
        QtConcurrent::run([zipPath = std::move(zipPath), folder, artifactName = std::move(artifactName)] {
            try {
                return std::pair(saveArtifactFile(zipPath, folder, artifactName), QString());
            } catch (const DownloadFileError& error) {
                return std::pair(QString(), error.description());
            }
        });
    const auto [path, failure] = co_await saving;
    if (path.isEmpty())
        throw DownloadFileError(failure);
    co_return path;
}
