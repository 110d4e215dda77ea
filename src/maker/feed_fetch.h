#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// Downloads the release feed: one GET that ignores any cached copy and ends
// within `timeout`, following redirects only to addresses a service address
// may have (https, or http on loopback). The body of a status 200 reply, else
// none: a transport failure, a time-out, another status or a body over 4 MiB.
// Never throws. GUI thread.
QCoro::Task<std::optional<QByteArray>> fetchFeed(QUrl url, std::chrono::milliseconds timeout);
