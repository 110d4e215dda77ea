#pragma once

#include "github/gh_notification.h"

#include <QList>
#include <QString>

// What the notifications panel shows of the notification threads, as plain
// values: which threads it lists, each thread's mark and reason words.
// Stateless; any thread.
namespace NotificationListing {

// The panel lists at most this many threads.
constexpr qsizetype rowLimit = 20;

enum class Tone { bright, mid, dim, warning };

struct Glyph {
    QString text;
    Tone tone = Tone::dim;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// The unread threads, in the given order.
QList<GHNotification> unread(const QList<GHNotification>& threads);
// The threads the panel lists: the unread ones, or all when `showAll` or
// when none is unread; at most rowLimit of them.
QList<GHNotification> shown(const QList<GHNotification>& threads, bool showAll);
// A thread's mark by its subject type (and a failed run's title).
Glyph glyph(const GHNotification& thread);
// GitHub's reason word in a few plain words.
QString reasonText(const QString& reason);

}
