#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

#include "core/cancellation.h"
#include "markdown/repo_pictures.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Downloads the pictures of Markdown texts, with the limits that keep a text
// written by anybody from reaching the user's machine or network or costing
// without bound: only public https addresses (the text of the address and
// every address its name resolves to, on the first request and on every
// redirect, followed here and never by the network layer), no token and no
// cookie, at most 20 MiB streamed to a temporary file (refused as soon as the
// announced or received size passes it, the file removed on every path), an
// image content type (never SVG or PDF), at most 60 million pixels declared,
// and a thumbnail decoded straight at its size (longer side at most 2800).
// Nothing is cached: a picture lives in the view that shows it.
//
// GUI thread only; the decoding runs on a worker thread.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    explicit ImageLoader(QObject* parent = nullptr);

    static ImageLoader& shared();

    // The picture, or none for any failure (not fetchable, status, size,
    // type, undecodable, too many pixels) and once `cancel` fires: the
    // transfer is aborted then and its temporary file removed. Never throws.
    QCoro::Task<std::optional<QImage>> load(QUrl url, std::optional<Cancellation> cancel = std::nullopt);

    // The picture `wanted` among the repository's files, read raw from its
    // contents through the signed-in client, with the size, pixel and
    // decoding limits of `load`; none for any failure and once `cancel`
    // fires. Never throws.
    QCoro::Task<std::optional<QImage>> loadFile(
        RepoPictures files, RepoPictures::File wanted, std::optional<Cancellation> cancel = std::nullopt);

    // A bounded thumbnail of the picture file, decoded without the full-size
    // picture ever being made; none for what is not a raster picture. Any
    // thread.
    static std::optional<QImage> thumbnail(const QString& path);

    // Loads not yet ended, for checks that a cancelled one ends at once.
    int running() const { return m_running; }

    // Counts the origin (scheme, host and port of `origin`) as public: the
    // loopback picture host of tests, and a stand-in API root on this machine
    // for the avatars (AvatarPictures). Nothing else sets it.
    void exemptOrigin(const QUrl& origin);
    bool isExempt(const QUrl& url) const;

    static constexpr qint64 largestFile = 20 * 1024 * 1024;
    static constexpr qint64 mostPixels = 60'000'000;
    static constexpr int longestSide = 2800;
    // Where the temporary files go, so a check can see none stays.
    static QString temporaryPattern();

private:
    static bool isLoopbackApiOrigin(const QUrl& url);
    QCoro::Task<bool> fetchable(QUrl url);
    static QCoro::Task<std::optional<QImage>> decode(QTemporaryFile& file, std::optional<Cancellation> cancel);

    QNetworkAccessManager m_network;
    QSet<QString> m_exempt;
    int m_running = 0;
};
