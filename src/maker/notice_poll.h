#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class Defaults;
class QObject;

// What the banners' watchers (GitHub's status, the feature switches) share.

// Hides a banner for the signature `current`, kept under `key`; false when
// `dismissed` already held it.
bool dismissNotice(Defaults& defaults, const QString& key, QString& dismissed, const QString& current);

// Runs `poll` for `owner` and calls `activated` each time the application
// becomes active.
void startNoticePoll(QObject* owner, QCoro::Task<> poll, const QString& what, std::function<void()> activated);
