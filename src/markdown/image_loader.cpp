/*
 * Fetches a picture from the web or from a repository into a temporary file, then decodes it to a
 * bounded thumbnail on a pool thread. A web load goes round once per hop: check the address, send
 * one request, then follow the redirect or hand the file to the decoder, which repository pictures
 * share. Both entry points count themselves in one running counter while their coroutine lives and
 * end in an empty result on failure. Exempt origins skip only the public address check, not the
 * size, type or pixel limits.
 */
#include "markdown/image_loader.h"

#include "github/api_root.h"
#include "markdown/image_address.h"
#include "platform/scratch_folder.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QImageReader>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QTimer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

// Hops 0 to 5 make at most six requests: the first and five redirects. This also ends redirect
// loops.
constexpr int hopLimit = 5;
// Qt's transfer timeout counts only time without progress, so a server that trickles bytes never
// meets it; the whole timeout bounds that case. Both start anew on each hop.
constexpr int requestTimeoutMs = 20'000;
constexpr int wholeTimeoutMs = 60'000;

QString originOf(const QUrl& url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':'
        + QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// The reply's handlers refer to locals of the load, so they are cut off before those go. Deletion
// waits for the event loop because the reply may still be emitting the signal that resumed the
// load.
struct LaterDelete {
    void operator()(QNetworkReply* reply) const
    {
        reply->disconnect();
        reply->deleteLater();
    }
};

// "image/PNG; q=1" is cut to "image/png" and passes; "image/svg+xml" and a missing header do not.
bool isPictureType(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type.startsWith("image/") && !type.contains("svg");
}

}

ImageLoader::ImageLoader(QObject* parent)
    : QObject(parent)
{
    // Redirects must come back as plain replies, or Qt would follow them without the address
    // check.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network.setCookieJar(nullptr);
    m_network.setCache(nullptr);
}

// The application owns the loader, so the static pointer is valid only as long as the application
// object lives.
ImageLoader& ImageLoader::shared()
{
    static ImageLoader* loader = [] {
        auto* made = new ImageLoader;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *loader;
}

void ImageLoader::exemptOrigin(const QUrl& origin) { m_exempt.insert(originOf(origin)); }

bool ImageLoader::isExempt(const QUrl& url) const
{
    return m_exempt.contains(originOf(url)) || isLoopbackApiOrigin(url);
}

bool ImageLoader::isLoopbackApiOrigin(const QUrl& url)
{
    // A stand-in API root on this machine (tests, the demo): the token already
    // goes there, and so may picture requests, which carry none. Read each
    // time, as tests point the variable at their stand-in after start.
    const std::optional<QUrl> root = acceptedApiRoot(qgetenv("QUILLMORE_API_ROOT"));
    if (!root)
        return false;
    const QString host = root->host();
    return (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()) && originOf(*root) == originOf(url);
}

QString ImageLoader::temporaryPattern() { return ScratchFolder::path() + QStringLiteral("/picture-XXXXXX"); }

QCoro::Task<bool> ImageLoader::fetchable(QUrl url)
{
    if (isExempt(url))
        co_return true;
    if (!isPublicImageURL(url))
        co_return false;
    // The lookup blocks until it has an answer, so it runs on a worker and not on the GUI thread.
    const QString host = url.host();
    // A named future: GCC 12 destroys a temporary lambda twice across co_await.
    QFuture<QHostInfo> lookup = QtConcurrent::run([host] { return QHostInfo::fromName(host); });
    const QHostInfo info = co_await lookup;
    const QList<QHostAddress> addresses = info.addresses();
    // One address that is not public refuses the whole name. A failed lookup gives an empty list,
    // for which all_of is true, hence the separate test.
    co_return !addresses.isEmpty()
        && std::all_of(addresses.cbegin(), addresses.cend(), [](const QHostAddress& a) { return isPublicAddress(a); });
}

QCoro::Task<std::optional<QImage>> ImageLoader::load(QUrl url, std::optional<Cancellation> cancel)
{
    const auto cancelled = [&cancel] { return cancel && cancel->isCancelled(); };
    ++m_running;
    // Owns no memory: the deleter lowers the counter on every way out, including an exception or
    // the destruction of a suspended coroutine.
    const std::unique_ptr<int, void (*)(int*)> ended(&m_running, [](int* running) { --*running; });
    for (int hop = 0; hop <= hopLimit; ++hop) {
        if (cancelled())
            co_return std::nullopt;
        const bool allowed = co_await fetchable(url);
        if (!allowed || cancelled())
            co_return std::nullopt;
        // A fresh file for each hop keeps a redirect's body out of the picture. Declared before
        // the reply, it outlives the handlers that write to it.
        QTemporaryFile file(temporaryPattern());
        if (!file.open())
            co_return std::nullopt;
        QNetworkRequest request(url);
        request.setTransferTimeout(requestTimeoutMs);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        std::unique_ptr<QNetworkReply, LaterDelete> reply(m_network.get(request));
        QNetworkReply* raw = reply.get();
        bool tooLarge = false;
        // The flag is set before the abort, which may emit signals at once; a drain started by
        // them then writes nothing.
        const auto refuse = [raw, &tooLarge] {
            tooLarge = true;
            raw->abort();
        };
        // Refuses on the announced length before the body arrives. A chunked reply announces none
        // and is stopped by the count in the drain.
        connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, refuse] {
            const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > largestFile)
                refuse();
        });
        // Adds up before writing, so the file itself never grows past the limit of 20,971,520
        // bytes.
        const auto drain = [raw, &file, &tooLarge, refuse] {
            if (tooLarge)
                return;
            const QByteArray bytes = raw->readAll();
            if (file.size() + bytes.size() > largestFile)
                refuse();
            else
                file.write(bytes);
        };
        connect(raw, &QIODevice::readyRead, raw, drain);
        QTimer::singleShot(wholeTimeoutMs, raw, [raw] { raw->abort(); });
        if (cancel)
            cancel->onCancel(raw, [raw] { raw->abort(); });
        co_await raw;
        if (cancelled())
            co_return std::nullopt;
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The target is resolved against the current address, so "/b.png" stays on the same host,
        // and the next round checks it like a first address.
        if (raw->error() == QNetworkReply::NoError && status >= 300 && status < 400) {
            const QUrl next = url.resolved(raw->header(QNetworkRequest::LocationHeader).toUrl());
            if (!next.isValid() || next.isRelative())
                co_return std::nullopt;
            url = next;
            continue;
        }
        // Takes bytes that arrived with the end of the transfer and had no readyRead of their own.
        drain();
        if (tooLarge || raw->error() != QNetworkReply::NoError || status < 200 || status > 299
            || !isPictureType(raw->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
            co_return std::nullopt;
        // Awaited here, not passed on as a task, because the decoder borrows the file from this
        // frame.
        co_return co_await decode(file, cancel);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QImage>> ImageLoader::decode(QTemporaryFile& file, std::optional<Cancellation> cancel)
{
    // The worker opens the file by name through a handle of its own, so buffered bytes must reach
    // the disk first.
    file.flush();
    if (file.size() < 1)
        co_return std::nullopt;
    const QString path = file.fileName();
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run([path] { return thumbnail(path); });
    const std::optional<QImage> picture = co_await decoding;
    // A decode under way is not interrupted; cancelling only drops its result.
    if (cancel && cancel->isCancelled())
        co_return std::nullopt;
    co_return picture;
}

QCoro::Task<std::optional<QImage>> ImageLoader::loadFile(
    RepoPictures files, RepoPictures::File wanted, std::optional<Cancellation> cancel)
{
    ++m_running;
    const std::unique_ptr<int, void (*)(int*)> ended(&m_running, [](int* running) { --*running; });
    const GitHub gh = cancel ? files.gh.cancelledBy(*cancel) : files.gh;
    QByteArray bytes;
    try {
        // This media type makes GitHub answer with the file's bytes in place of JSON.
        GitHub::Request request =
            gh.build("GET", QStringLiteral("repos/") + files.fullName + QStringLiteral("/contents/") + wanted.path,
                {{QStringLiteral("ref"), wanted.ref}}, std::nullopt, QByteArrayLiteral("application/vnd.github.raw"));
        const GitHub::Response reply = co_await gh.send(std::move(request));
        bytes = reply.body;
    } catch (...) {
        co_return std::nullopt;
    }
    if (bytes.size() > largestFile || (cancel && cancel->isCancelled()))
        co_return std::nullopt;
    QTemporaryFile file(temporaryPattern());
    if (!file.open() || file.write(bytes) != bytes.size())
        co_return std::nullopt;
    co_return co_await decode(file, cancel);
}

std::optional<QImage> ImageLoader::thumbnail(const QString& path)
{
    QImageReader reader(path);
    const QByteArray format = reader.format().toLower();
    if (!reader.canRead() || format.isEmpty() || format.startsWith("svg") || format == "pdf")
        return std::nullopt;
    const QSize size = reader.size();
    // The size comes from the header, before pixels are decoded. The product needs 64 bits: 50,000
    // by 50,000 is 2.5 billion, more than an int holds.
    if (!size.isValid() || size.width() < 1 || size.height() < 1
        || qint64(size.width()) * qint64(size.height()) > mostPixels)
        return std::nullopt;
    const int longer = std::max(size.width(), size.height());
    const int target = std::min(longer, longestSide);
    // Must be set before the read. 5600 by 4200 becomes 2800 by 2100; a smaller picture is never
    // enlarged.
    if (target < longer)
        reader.setScaledSize(size.scaled(target, target, Qt::KeepAspectRatio));
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
