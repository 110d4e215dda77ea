/*
 * Keeps each mission's log as a file of JSON lines that is extended at its end and read back line
 * by line. The writer ends a line that was cut short before adding its own, and the reader drops
 * what does not decode, so one damaged line does not cost its neighbours. Sweeping relies on the
 * naming in path, since a file's base name is the mission id.
 */
#include "missions/mission_log_file.h"

#include "agents/mission_record.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

const QString suffix = QStringLiteral(".jsonl");

}

namespace MissionLogFile {

QString folder() { return AppFolders::applicationSupportPath() + QStringLiteral("/mission-logs"); }

QString path(const QString& missionId) { return folder() + u'/' + missionId + suffix; }

void append(const QString& path, const QList<MissionLine>& lines)
{
    if (lines.isEmpty())
        return;
    const QString parent = QFileInfo(path).path();
    // The permissions are set only when the folder is made here; an existing folder keeps its own.
    if (!QFileInfo::exists(parent) && QDir().mkpath(parent))
        QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    // Opening for reading as well as writing makes a missing file without truncating an existing
    // one, and lets the last byte be checked.
    if (!file.open(QIODevice::ReadWrite))
        return;
    QByteArray bytes;
    // Starting from a newline means that an empty file gets no blank first line.
    char last = '\n';
    if (file.size() > 0 && file.seek(file.size() - 1) && file.getChar(&last) && last != '\n')
        bytes.append('\n');
    for (const MissionLine& line : lines) {
        bytes.append(QJsonDocument(MissionRecord::LogLine::of(line).toJson()).toJson(QJsonDocument::Compact));
        bytes.append('\n');
    }
    file.seek(file.size());
    file.write(bytes);
}

QList<MissionLine> read(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = bytes < 0 ? file.readAll() : file.read(bytes);
    QList<MissionLine> lines;
    for (qsizetype start = 0; start < content.size();) {
        // A last line without a newline runs to the end of the content. Blank lines give no JSON
        // object and are skipped like torn ones.
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        const QJsonDocument document = QJsonDocument::fromJson(content.sliced(start, end - start));
        if (const auto line = document.isObject() ? MissionRecord::LogLine::fromJson(document.object()) : std::nullopt)
            lines.append(line->line());
        start = end + 1;
    }
    return lines;
}

void sweep(const QSet<QString>& keep)
{
    QDir logs(folder());
    for (const QFileInfo& file : logs.entryInfoList({u'*' + suffix}, QDir::Files)) {
        // An empty `keep` removes every log file in the folder.
        if (!keep.contains(file.completeBaseName()))
            logs.remove(file.fileName());
    }
}

}
