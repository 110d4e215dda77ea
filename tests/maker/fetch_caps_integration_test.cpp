#include "maker/capped_body.h"
#include "maker/feed_fetch.h"
#include "maker/fresh_fetch.h"

#include "support/archive_fixture.h"
#include "support/api_stand_in.h"
#include "support/recording_stand_in.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>

namespace {
namespace fetch_caps_integration_test {

constexpr qint64 mebibyte = 1 << 20;
constexpr qint64 hugeBody = 100 * mebibyte;

// Answers every GET with a 100 MiB body, streamed from a thread of its own
// as fast as the client takes it, and counts what the client took.
class HugeBodyServer {
public:
    explicit HugeBodyServer(bool declaresLength)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, declaresLength] {
                auto* server = new QTcpServer(&m_context);
                server->listen(QHostAddress::LocalHost);
                m_port = server->serverPort();
                QObject::connect(server, &QTcpServer::newConnection, server,
                    [this, server, declaresLength] { serve(server->nextPendingConnection(), declaresLength); });
            },
            Qt::BlockingQueuedConnection);
    }
    ~HugeBodyServer()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { qDeleteAll(m_context.children()); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/body").arg(m_port)); }
    qint64 taken() const { return m_taken; }

private:
    void serve(QTcpSocket* socket, bool declaresLength)
    {
        auto answered = std::make_shared<bool>(false);
        auto sent = std::make_shared<qint64>(0);
        const QByteArray chunk(64 * 1024, 'x');
        const auto more = [socket, sent, chunk] {
            while (*sent < hugeBody && socket->bytesToWrite() < 4 * chunk.size()) {
                socket->write(chunk);
                *sent += chunk.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
            if (*answered || !socket->readAll().contains("\r\n\r\n"))
                return;
            *answered = true;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            if (declaresLength)
                head += "Content-Length: " + QByteArray::number(hugeBody) + "\r\n";
            socket->write(head + "\r\n");
            more();
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, more](qint64 written) {
            m_taken += written;
            more();
            if (socket->bytesToWrite() == 0 && m_taken >= hugeBody)
                socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QThread m_thread;
    QObject m_context; // lives in the thread
    std::atomic<quint16> m_port{0};
    std::atomic<qint64> m_taken{0};
};

struct Case {
    const char* name;
    qint64 cap;
    std::function<QCoro::Task<std::optional<QByteArray>>(QUrl)> fetch;
};

TEST(FetchCaps, ABodyPastTheCapIsRefusedAndTheTransferStopsNearIt)
{
    const Case cases[] = {
        {"switches and status", mebibyte, [](QUrl url) { return fetchFresh(url, 30000); }},
        {"release feed", 4 * mebibyte, [](QUrl url) { return fetchFeed(url, std::chrono::seconds(30)); }},
    };
    for (const Case& c : cases) {
        for (const bool declaresLength : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (declaresLength ? ", length declared" : ", streamed"));
            HugeBodyServer server(declaresLength);
            const std::optional<QByteArray> body = finish(c.fetch(server.url()));
            EXPECT_FALSE(body);
            // What the sockets' buffers hold on top of the cap, never the whole body.
            EXPECT_LT(server.taken(), c.cap + 24 * mebibyte) << server.taken();
        }
    }
}

// Qt inflates a gzip body itself (it asked for one), so the cap counts what
// comes out; past ten mebibytes Qt refuses a body that inflates that far from
// little on its own, and without an abort then waits for the transfer
// time-out, which the short one here turns into a failure.
TEST(FetchCaps, AGzipBodyIsCappedAsItInflates)
{
    // A capped fetch of the maker's services, on paths of this test's making.
    const UnrecordedRequests unrecorded;
    constexpr qint64 cap = 64 * 1024;
    const struct {
        const char* name;
        qint64 inflated;
        bool tooLarge;
    } cases[] = {
        {"within the cap", 32 * 1024, false},
        {"past the cap, counted as it inflates", 5 * mebibyte, true},
        {"past what Qt agrees to inflate", 200 * mebibyte, true},
    };
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/gzip/%1").arg(c.inflated);
        const QByteArray body(c.inflated, '{');
        apiStandIn().route("GET", path,
            StandInReply{200, {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}},
                ArchiveFixture::gzipOf(body)});
        QNetworkRequest request(QUrl(apiStandIn().baseUrl() + path.mid(1)));
        request.setTransferTimeout(8000);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        const std::shared_ptr<CappedBody> capped = CappedBody::collect(reply.get(), cap);
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 30000));
        EXPECT_EQ(capped->tooLarge(), c.tooLarge);
        if (c.tooLarge) {
            EXPECT_EQ(capped->take(reply.get()), std::nullopt);
        } else {
            EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
            EXPECT_EQ(capped->take(reply.get()), body);
        }
    }
}

}
}
