#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of the release feed.
struct FeedItem {
    QString version; // the version shown to people ("0.6.0-beta.2")
    qint64 build = 0; // 0 when unreadable
    bool beta = false; // its channel is exactly "beta"
    QString day; // "yyyy-MM-dd" of its publication, empty when unreadable
    QStringList notes; // plain text, one per change
    QString link; // where to get it, as written
};

// The items of a release feed, in feed order; none when the feed is not
// well-formed XML or carries a document type or an entity of its own (an
// entity can make a small feed expand into a huge one). Only elements of an
// item count; the channel's own are ignored. Pure: runs on any thread.
std::optional<QList<FeedItem>> readFeedItems(const QByteArray& feed);

// The notes of one item's description: one per list item when it has "<li>"
// tags, else the whole text as one; each as plain text, empty ones dropped.
QStringList feedNoteLines(const QString& html);

// Feed HTML as plain text: tags dropped, the common entities decoded (after
// the tags, so escaped tags stay visible as text), trimmed.
QString feedPlainText(const QString& html);
