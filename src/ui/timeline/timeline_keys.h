#pragma once

#include <QString>

// The keys the timeline knows its children by: an own text's page id, a
// Markdown body's and a suggested change's key.

inline QString lineTextId(qint64 id) { return QStringLiteral("line-") + QString::number(id); }

inline QString bodyKey(const QString& id) { return QStringLiteral("msg-") + id; }

inline QString lineBodyKey(qint64 id) { return QStringLiteral("line-") + QString::number(id); }

// The anchor of a suggested change, where its confirmation would open.
inline QString suggestionKey(qint64 id) { return QStringLiteral("suggest-") + QString::number(id); }
