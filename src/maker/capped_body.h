#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

class QNetworkReply;

// A reply's body taken piece by piece as it comes, with the transfer aborted
// once the body runs past `cap` bytes (as read, so decompressed where Qt
// decompresses it) or its length says it will, so a huge body never comes in
// whole. A compressed body Qt can't or won't inflate counts as too large
// too: Qt refuses one that inflates far past its size with the error a
// broken one gets. The abort is queued, and made once, so a coroutine
// waiting on the reply never resumes inside the reply's own signal. GUI
// thread; lives as long as the reply's connections hold it.
class CappedBody {
public:
    // Starts collecting `reply`'s body (read 64 KiB at a time).
    static std::shared_ptr<CappedBody> collect(QNetworkReply* reply, qint64 cap);

    bool tooLarge() const { return m_tooLarge; }
    // Once the reply has finished: the whole body, or none past the cap.
    std::optional<QByteArray> take(QNetworkReply* reply);

private:
    CappedBody(qint64 cap);
    void refuse(QNetworkReply* reply);

    qint64 m_cap;
    QByteArray m_bytes;
    bool m_tooLarge = false;
};
