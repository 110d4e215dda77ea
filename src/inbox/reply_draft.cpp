/*
 * Converts between the map of unsent replies and the JSON object kept in the drafts file, and
 * names that file's path. Loading goes from bytes to document to typed drafts and gives up at the
 * first failure; the other direction only builds the document, so writing it is left to the
 * caller.
 */
#include "inbox/reply_draft.h"

#include "platform/app_folders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

bool ReplyDraft::isEmpty() const
{
    // White space here includes line breaks, which trimmed() removes too.
    return reply.trimmed().isEmpty() && pending.isEmpty();
}

QString draftsFilePath() { return draftsFilePath(AppFolders::applicationSupportPath()); }

QString draftsFilePath(const QString& folder) { return folder + QStringLiteral("/drafts.json"); }

ReplyDrafts loadReplyDrafts(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject stored = document.object();
    ReplyDrafts drafts;
    // Decoding throws on the first bad entry. The map filled so far is then dropped, so a caller
    // gets either every draft or none.
    try {
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            drafts.insert(it.key(), decodeJsonValue<ReplyDraft>(it.value(), JsonKeys::fieldNames));
    } catch (const JsonDecodingError&) {
        return {};
    }
    return drafts;
}

QJsonDocument replyDraftsDocument(const ReplyDrafts& drafts)
{
    QJsonObject stored;
    for (auto it = drafts.constBegin(); it != drafts.constEnd(); ++it)
        stored.insert(it.key(), encodeJsonValue(*it));
    return QJsonDocument(stored);
}
