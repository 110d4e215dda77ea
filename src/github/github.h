#pragma once

#include "github/api_transport.h"
#include "core/cancellation.h"
#include "github/github_error.h"
#include "github/json_codec.h"
#include "github/next_page_url.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <optional>

// The GitHub client: a plain value holding the sign-in token, whose operations
// each send exactly one request (a paged read one per page) to GitHub's REST or
// GraphQL API and either return or throw. The client never retries or shows
// anything; it waits only for what GitHub's rate limit asked it to hold
// (RequestHold).
//
// Requests go to apiRoot(): GitHub's public API host, or the address in the
// environment variable QUILLMORE_API_ROOT (read once; tests point it at a
// loopback stand-in) when acceptedApiRoot takes it; a refused one is logged
// and fails every request. Every request carries, in this order,
// "Authorization" ("Bearer " + token), "Accept", "X-GitHub-Api-Version"
// "2022-11-28" and "User-Agent" "Quillmore", and a 60-second transfer time-out. The token goes
// nowhere else: not to another host on a redirect, not into an error text, not
// into a log line.
//
// Failures, by type:
// - NetworkError: the transfer broke (no connection, time-out, a refused
//   redirect) or the caller's Cancellation stopped it (isCancelled()).
// - GitHubError: GitHub answered with a failed status (http, rateLimited), or
//   GraphQL reported errors (message).
// - JsonDecodingError: a success reply that doesn't decode into the asked type.
// Transport failures other than a cancellation, and replies with status 500 or
// more, poke the status watcher (GitHubStatusHook) without waiting for it.
//
// Threads: GUI thread only; replies arrive on it. The ETag cache (ETags) and
// the rate-limit record (RateLimit) the sends share are locked process-wide
// stores. Operations take their arguments by value and keep their own copy of
// the client, so a task may outlive the value it was started from.
class GitHub {
public:
    using Query = QMap<QString, QString>;

    // A built request: the URL and headers, the method and the body (none for
    // reads). `send` takes it as it is.
    struct Request {
        QNetworkRequest request;
        QByteArray method = "GET";
        std::optional<QByteArray> body;
    };

    // A reply with a status in 200-299, or a 304 replayed from the ETag cache
    // (then status 200, the request's URL, and only the cached "Link" field).
    struct Response {
        int status = 0;
        QUrl url;
        HttpHeaders headers;
        QByteArray body;
        // The first value of the named field (letter case ignored), or null.
        QByteArray header(QByteArrayView name) const { return headerField(headers, name); }
    };

    // The JSON body of a failed REST reply; its message words the error.
    struct Failure {
        QString message;
        // What "errors" says field by field: each error's own message, else
        // its field and code ("title missing field"); malformed ones left out.
        QStringList details;
        // No value unless the body is a JSON object with a text "message".
        static std::optional<Failure> decode(const QByteArray& body);
    };

    static constexpr const char* jsonMediaType = "application/vnd.github+json";

    QString token;
    // When set, every request of this value stops once it fires.
    std::optional<Cancellation> cancellation;

    GitHub() = default;
    explicit GitHub(QString token);

    // A copy whose requests the given Cancellation stops.
    GitHub cancelledBy(const Cancellation& cancel) const;

    // "https://api.github.com/", or QUILLMORE_API_ROOT (with a trailing "/");
    // empty when QUILLMORE_API_ROOT was refused (see api_root.h).
    static QUrl apiRoot();

    // The API root with the path appended segment by segment (each "/"
    // separates segments; everything a segment may not hold, "?" and "#"
    // included, is percent-encoded) and, for a non-empty map, the items sorted
    // by name, each name and value percent-encoded as a query component ("+"
    // too). Equal maps give equal text. Throws GitHubError::message with
    // apiRootRefusal() when QUILLMORE_API_ROOT was refused.
    static QUrl url(const QString& path, const Query& query = {});

    // A request with the standard headers in order; `accept` replaces the JSON
    // media type for raw reads. A body is written as compact JSON with
    // "Content-Type" "application/json"; a body JSON cannot hold (a NaN or an
    // infinite number) throws GitHubError::message instead of going out
    // empty. POST, PUT and PATCH without a body send an empty one.
    Request build(const QByteArray& method, const QString& path, const Query& query = {},
        const std::optional<QJsonObject>& body = std::nullopt, const QByteArray& accept = jsonMediaType) const;

    // Sends one built request. A GET is made conditional from the ETag cache
    // and a 304 answered from it; a 2xx GET reply with an "ETag" is stored. The
    // rate-limit fields of every reply are recorded. Throws for every status
    // outside 200-299: GitHubError::rateLimited for 429, and for 403 with
    // "x-ratelimit-remaining" "0" or a message about the rate limit, carrying
    // "Retry-After" when sent and "x-ratelimit-reset" only when nothing
    // remains; otherwise GitHubError::http with the body's "message" (for 422
    // followed by its field-level details) or the status's reason phrase.
    // First it asks RequestHold, which may hold it or refuse it; a rate-limit
    // refusal starts a hold.
    QCoro::Task<Response> send(Request request) const;

    // One REST resource decoded as T (snake_case keys). Reads one page only.
    template <class T>
    QCoro::Task<T> get(QString path, Query query = {}) const;

    // A paged list read page by page ("page" 1, 2, ...; "per_page" 100 unless
    // the query sets it) while the reply's "Link" names rel="next"
    // (case-sensitive) and fewer than maxPages (at least 1) were read. Any
    // failure drops the pages read so far.
    template <class T>
    QCoro::Task<QList<T>> getAllPages(QString path, Query query, int maxPages) const;

    // A paged list read by following the rel="next" address of each reply's
    // "Link", up to maxPages (at least 1) pages, and only while that address
    // is on the API origin (scheme, host and port of apiRoot()); the same
    // headers go with every page. "per_page" is 100 unless the query sets it.
    template <class T>
    QCoro::Task<QList<T>> getAllLinked(QString path, Query query, int maxPages) const;

    // Any other REST call ("POST", "PUT", "PATCH", "DELETE"), with its reply
    // decoded as T (use Ignored to only require JSON), or dropped unread.
    template <class T>
    QCoro::Task<T> request(QByteArray method, QString path, std::optional<QJsonObject> body = std::nullopt) const;
    QCoro::Task<> request(QByteArray method, QString path, std::optional<QJsonObject> body = std::nullopt) const;

    // A GraphQL query: its "data" decoded as T with the field names as keys
    // (GraphQL's own camelCase). Errors beside data are ignored (queryPartial
    // in graphql_partial.h gives them); without data,
    // GitHubError::message with the first error's message, or "GitHub returned
    // nothing.".
    template <class T>
    QCoro::Task<T> query(QString document, QJsonObject variables = {}) const;

    // A GraphQL mutation: GitHubError::message with the first error's message
    // when there are any; "data" is not read.
    QCoro::Task<> mutate(QString document, QJsonObject variables = {}) const;
    // A GraphQL mutation whose "data" is decoded as T, as query does, once
    // the reply carries no errors (a refused mutation fails with GitHub's
    // first message, not with the null payload it comes with).
    template <class T>
    QCoro::Task<T> mutate(QString document, QJsonObject variables = {}) const;

    // A REST resource as text with the caller's "Accept" value (raw contents,
    // diffs); invalid UTF-8 becomes U+FFFD. Cached apart from the JSON reading.
    QCoro::Task<QString> text(QString path, QByteArray accept) const;

    // A run's artifact saved as a zip under a fresh name in the client's
    // private (0700) download folder; returns its path. The caller moves the
    // file; it is removed at exit otherwise. Nothing is left behind on
    // failure. 410: GitHubError::http "the artifact expired".
    QCoro::Task<QString> downloadArtifact(QString fullName, qint64 artifactId) const;

    // A job's log text, at most its last 8 MiB (see readLogTail). 404 and
    // 410: GitHubError::http "log expired". The downloaded file is removed on
    // every way out.
    QCoro::Task<QString> jobLog(QString fullName, qint64 jobId) const;

    // The downloads follow redirects (a file host gets no token) and neither use
    // the ETag cache, record the rate limit nor poke the status watcher.
};

namespace github_detail {

// The GraphQL body {"query": document, "variables": variables}.
QJsonObject graphQLBody(const QString& document, const QJsonObject& variables);
// The reply as a JSON object; throws JsonDecodingError otherwise.
QJsonObject graphQLReply(const QByteArray& body);
// The first error's message; throws JsonDecodingError for an error without one.
std::optional<QString> firstGraphQLError(const QJsonObject& reply);

template <class T>
QCoro::Task<T> get(GitHub gh, QString path, GitHub::Query query)
{
    const GitHub::Response reply = co_await gh.send(gh.build("GET", path, query));
    co_return decodeJson<T>(reply.body);
}

template <class T>
QCoro::Task<QList<T>> getAllPages(GitHub gh, QString path, GitHub::Query query, int maxPages)
{
    if (!query.contains(QStringLiteral("per_page")))
        query.insert(QStringLiteral("per_page"), QStringLiteral("100"));
    const int cap = std::max(maxPages, 1);
    QList<T> items;
    for (int page = 1;; ++page) {
        query.insert(QStringLiteral("page"), QString::number(page));
        const GitHub::Response reply = co_await gh.send(gh.build("GET", path, query));
        items.append(decodeJson<QList<T>>(reply.body));
        if (page >= cap || !reply.header("Link").contains("rel=\"next\""))
            co_return items;
    }
}

template <class T>
QCoro::Task<QList<T>> getAllLinked(GitHub gh, QString path, GitHub::Query query, int maxPages)
{
    if (!query.contains(QStringLiteral("per_page")))
        query.insert(QStringLiteral("per_page"), QStringLiteral("100"));
    const int cap = std::max(maxPages, 1);
    GitHub::Request request = gh.build("GET", path, query);
    QList<T> items;
    for (int page = 1;; ++page) {
        const GitHub::Response reply = co_await gh.send(request);
        items.append(decodeJson<QList<T>>(reply.body));
        if (page >= cap)
            co_return items;
        const std::optional<QUrl> next = nextPageURL(reply.header("Link"));
        if (!next || !ApiTransport::isApiOrigin(*next))
            co_return items;
        request.request.setUrl(*next);
    }
}

template <class T>
QCoro::Task<T> request(GitHub gh, QByteArray method, QString path, std::optional<QJsonObject> body)
{
    const GitHub::Response reply = co_await gh.send(gh.build(method, path, {}, body));
    co_return decodeJson<T>(reply.body);
}

template <class T>
QCoro::Task<T> query(GitHub gh, QString document, QJsonObject variables, bool errorsFail)
{
    const GitHub::Response reply =
        co_await gh.send(gh.build("POST", QStringLiteral("graphql"), {}, graphQLBody(document, variables)));
    const QJsonObject object = graphQLReply(reply.body);
    // Read even beside data: an error object without its message is a
    // malformed reply, not a partial result.
    const std::optional<QString> error = firstGraphQLError(object);
    if (errorsFail && error)
        throw GitHubError::message(*error);
    QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isUndefined())
        data = QJsonValue::Null;
    std::optional<T> decoded = decodeJsonValue<std::optional<T>>(data, JsonKeys::fieldNames);
    if (decoded)
        co_return std::move(*decoded);
    throw GitHubError::message(error.value_or(QStringLiteral("GitHub returned nothing.")));
}

}

template <class T>
QCoro::Task<T> GitHub::get(QString path, Query query) const
{
    return github_detail::get<T>(*this, std::move(path), std::move(query));
}

template <class T>
QCoro::Task<QList<T>> GitHub::getAllPages(QString path, Query query, int maxPages) const
{
    return github_detail::getAllPages<T>(*this, std::move(path), std::move(query), maxPages);
}

template <class T>
QCoro::Task<QList<T>> GitHub::getAllLinked(QString path, Query query, int maxPages) const
{
    return github_detail::getAllLinked<T>(*this, std::move(path), std::move(query), maxPages);
}

template <class T>
QCoro::Task<T> GitHub::request(QByteArray method, QString path, std::optional<QJsonObject> body) const
{
    return github_detail::request<T>(*this, std::move(method), std::move(path), std::move(body));
}

template <class T>
QCoro::Task<T> GitHub::query(QString document, QJsonObject variables) const
{
    return github_detail::query<T>(*this, std::move(document), std::move(variables), false);
}

template <class T>
QCoro::Task<T> GitHub::mutate(QString document, QJsonObject variables) const
{
    return github_detail::query<T>(*this, std::move(document), std::move(variables), true);
}
