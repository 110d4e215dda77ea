/*
 * Loads pictures from a host on loopback and checks what the loader accepts, what it refuses and
 * when it stops. A test registers replies on the host, loads through the fixture and compares the
 * picture, the number of requests or the bytes streamed. The loader refuses loopback addresses by
 * rule, so the fixture exempts the host's origin, and after each of its tests no temporary file
 * may be left. The last test hands files straight to thumbnail(), with no host involved.
 */
#include "markdown/image_loader.h"

#include "support/picture_files.h"
#include "support/picture_host.h"
#include "support/task_wait.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace image_loader_integration_test {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // One flat colour compresses very well, so even the 5600 by 1400 picture stays far below the
    // file limit.
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 that PNG uses, bit by bit with the lowest bit first: it starts with all bits set and
// is inverted at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        // char may be signed; without the cast a byte from 0x80 up would spread ones into the
        // upper 24 bits.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in exactly when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header declares another size: what a hostile file would
// claim without carrying the pixels.
QByteArray pngDeclaring(int width, int height)
{
    QByteArray bytes = png(4, 4);
    // Writes four bytes, highest first, as PNG stores its numbers: 10,000 is 0x2710 and becomes 00
    // 00 27 10.
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    // The 8-byte signature, the length and the type IHDR take up the first 16 bytes, so the width
    // is at 16 and the height at 20.
    put(16, quint32(width));
    put(20, quint32(height));
    // The checksum covers the 4 bytes of the type and the 13 of the data, 17 from offset 12, and
    // must be computed after both sizes are written. With a stale one the file would be refused as
    // damaged, and the test would say nothing about its size.
    put(29, crc32(bytes.mid(12, 17)));
    return bytes;
}

class ImageLoaderHost : public testing::Test {
protected:
    // Declared first, so it is set up before the host and the loader and outlives them both.
    ClosedSharedTemporaryFolder temporaryFolder;
    // The exemption covers this scheme, host and port alone; the redirect to the next port below
    // is still refused.
    ImageLoaderHost() { loader.exemptOrigin(host.url("/")); }

    std::optional<QImage> load(const QUrl& url) { return finish(loader.load(url)); }

    // Runs before the members are destroyed, so the loader must have removed its files when a load
    // ended; its destructor would come too late.
    void TearDown() override { EXPECT_EQ(temporaryFiles(), QStringList()) << "a temporary file stayed behind"; }

    PictureHost host;
    ImageLoader loader;
};

TEST_F(ImageLoaderHost, ShowsAPictureAndSendsNoTokenOrCookie)
{
    host.serve("/a.png", {.body = png(300, 200)});
    const std::optional<QImage> picture = load(host.url("/a.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(300, 200));
    ASSERT_EQ(host.requestHeads().size(), 1);
    // Header names may come in any case, so the search is done in lower case.
    const QByteArray head = host.requestHeads().first().toLower();
    EXPECT_FALSE(head.contains("authorization"));
    EXPECT_FALSE(head.contains("cookie"));
}

TEST_F(ImageLoaderHost, DecodesALargePictureToItsThumbnail)
{
    host.serve("/large.png", {.body = png(5600, 1400)});
    const std::optional<QImage> picture = load(host.url("/large.png"));
    ASSERT_TRUE(picture);
    // Both sides are halved, which keeps the shape at 4 to 1. The 300 by 200 picture above keeps
    // its size.
    EXPECT_EQ(picture->size(), QSize(2800, 700));
}

TEST_F(ImageLoaderHost, RefusesAnAnnouncedLengthAboveTheLimitAtOnce)
{
    // The body itself is tiny, so the announced length, one byte over, is the reason for the
    // refusal.
    host.serve("/huge.png", {.body = png(4, 4), .announced = ImageLoader::largestFile + 1});
    EXPECT_FALSE(load(host.url("/huge.png")));
}

TEST_F(ImageLoaderHost, AbortsAnEndlessStreamPastTheLimit)
{
    host.serve("/endless.png", {.endless = true});
    EXPECT_FALSE(load(host.url("/endless.png")));
    // Well above the loader's own limit, because bytes already on their way when it aborts are
    // counted too.
    EXPECT_LT(host.streamed(), 64 * 1024 * 1024) << "the stream ran to the host's own ceiling";
}

TEST_F(ImageLoaderHost, ACancelledLoadAbortsItsTransferAtOnce)
{
    host.serve("/slow.png", {.slow = true});
    Cancellation cancel;
    // The outer optional tells whether the load has ended, the inner one whether it gave a
    // picture. *result below is therefore the inner one.
    std::optional<std::optional<QImage>> result;
    // Starts the load without waiting for it. The lambda takes parameters and captures nothing
    // because it is gone after this statement while the coroutine goes on; parameters are kept in
    // the coroutine's own frame, captures are not.
    [](QCoro::Task<std::optional<QImage>> load, std::optional<std::optional<QImage>>& into) -> QCoro::Task<> {
        into = co_await std::move(load);
    }(loader.load(host.url("/slow.png"), cancel), result);
    // Cancelling before the first bytes have gone out would not test a transfer under way.
    ASSERT_TRUE(waitUntil([&] { return host.streamed() > 0; }));
    EXPECT_FALSE(result) << "still loading";
    EXPECT_EQ(loader.running(), 1);

    cancel.cancel();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(loader.running(), 0);
    EXPECT_LT(host.streamed(), ImageLoader::largestFile) << "ended by the cancel, not by the size limit";

    // A load asked for after the cancel never goes out.
    const int asked = host.requests();
    EXPECT_FALSE(finish(loader.load(host.url("/slow.png"), cancel)));
    EXPECT_EQ(host.requests(), asked);
}

TEST_F(ImageLoaderHost, TakesExactlyTwentyMebibytesAndNoByteMore)
{
    QByteArray exact = png(50, 50);
    // Zeros after the end of the PNG are ignored by the decoder, so the file reaches the limit to
    // the byte and is still a valid picture. The second file has one byte more.
    exact.append(QByteArray(ImageLoader::largestFile - exact.size(), '\0'));
    host.serve("/exact.png", {.body = exact});
    host.serve("/over.png", {.body = exact + '\0'});
    EXPECT_TRUE(load(host.url("/exact.png")));
    EXPECT_FALSE(load(host.url("/over.png")));
}

TEST_F(ImageLoaderHost, FollowsARedirectOnlyToAnAllowedAddress)
{
    host.serve("/a.png", {.body = png(10, 10)});
    host.serve("/to-allowed", {.status = 302, .location = host.url("/a.png").toEncoded()});
    host.serve("/to-private", {.status = 302, .location = "https://10.0.0.1/a.png"});
    host.serve("/to-loopback-name", {.status = 301, .location = "https://localhost/a.png"});
    QUrl otherPort = host.url("/a.png");
    otherPort.setPort(otherPort.port() + 1);
    host.serve("/to-other-port", {.status = 307, .location = otherPort.toEncoded()});
    EXPECT_TRUE(load(host.url("/to-allowed")));
    // Taken after the allowed redirect, which makes two requests. The three refused ones add one
    // each, for the redirect itself.
    const int before = host.requests();
    EXPECT_FALSE(load(host.url("/to-private")));
    EXPECT_FALSE(load(host.url("/to-loopback-name")));
    EXPECT_FALSE(load(host.url("/to-other-port")));
    EXPECT_EQ(host.requests(), before + 3) << "only the redirects themselves were asked";
}

TEST_F(ImageLoaderHost, RefusesWhatIsNoPicture)
{
    // The first body is a real picture, so its declared type alone gets it refused. /pdf.png and
    // /svg-as-png.png turn that round: the type is right and the content is not. /missing.png has
    // no reply registered.
    host.serve("/html.png", {.type = "text/html", .body = png(10, 10)});
    host.serve("/svg.png", {.type = "image/svg+xml", .body = "<svg xmlns='http://www.w3.org/2000/svg'/>"});
    host.serve("/pdf.png", {.type = "image/png", .body = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"});
    host.serve("/empty.png", {.body = ""});
    host.serve("/svg-as-png.png",
        {.type = "image/png", .body = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"});
    for (const char* path : {"/html.png", "/svg.png", "/pdf.png", "/empty.png", "/svg-as-png.png", "/missing.png"})
        EXPECT_FALSE(load(host.url(path))) << path;
}

TEST_F(ImageLoaderHost, RefusesAddressesThatAreNotPublicWithoutARequest)
{
    for (const char* address :
        {"http://a.example/a.png", "https://127.0.0.1/a.png", "https://localhost/a.png", "https://intranet/a.png"})
        EXPECT_FALSE(load(QUrl(address))) << address;
    EXPECT_EQ(host.requests(), 0);
}

TEST(ImageThumbnail, BoundsThePixelsAFileDeclares)
{
    const QString folder = QDir::tempPath();
    const auto thumbnailOf = [&folder](const QByteArray& bytes) {
        QFile file(folder + QStringLiteral("/declared.png"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before it is read, so that the buffered bytes are on disk when thumbnail() opens
        // the file by name.
        file.close();
        const std::optional<QImage> picture = ImageLoader::thumbnail(file.fileName());
        file.remove();
        return picture;
    };
    // Declares 60,010,000 pixels in a file that carries 16; it must be refused by the header,
    // before memory for that size is taken.
    EXPECT_FALSE(thumbnailOf(pngDeclaring(10'000, 6'001)));
    EXPECT_FALSE(thumbnailOf(pngDeclaring(0, 10)));
    // A sound picture through the same helper, to show that the two refusals come from the
    // declared size and not from the way the file is written.
    EXPECT_TRUE(thumbnailOf(png(300, 200)));
}

} // namespace image_loader_integration_test
} // namespace
