#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// One GET of a small document the remote services read (the switch file, the
// status summary): a network manager of its own made for this request and
// dropped after it, so no cookie, cache or connection outlives it; no cookies
// sent or stored, the local cache neither read nor written, no extra header
// fields. The transfer ends after `timeoutMs` without data, and a body larger
// than 1 MiB is cut off.
//
// The body of a reply with status 200; none for any other status, a broken or
// timed-out transfer, or a body too large. Never throws. GUI thread.
QCoro::Task<std::optional<QByteArray>> fetchFresh(QUrl url, int timeoutMs);
