/*
 * Turns a call on the client into one HTTP exchange, and its outcome into a value or an exception.
 * build and url form the request without sending it; send hands it to sendRequest, which asks
 * RequestHold for admission, adds a cached ETag, runs the exchange, records the rate-limit headers
 * and then returns a Response or throws what failureFor made of the reply. request, mutate and
 * text are thin layers over send that differ in how they read the body. ETags, RateLimit and
 * RequestHold are shared by the whole process, so one reply can change how a later request is
 * sent.
 */
#include "github/github.h"

#include "github/api_root.h"
#include "github/etag_cache.h"
#include "github/github_error.h"
#include "github/github_status_hook.h"
#include "github/http_reason.h"
#include "github/network_error.h"
#include "github/rate_limit.h"
#include "github/request_hold.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcGitHub, "quillmore.github")

// Everything RFC 3986 lets a path segment hold besides unreserved characters;
// "/", "?", "#" and "%" are encoded.
const QByteArray segmentKeeps = "!$&'()*+,;=:@";

// Throws where JSON has no way to write a value, so that no request goes out
// with something other than what the caller gave.
void requireJson(const QJsonValue& value)
{
    // Recurses through arrays and objects, so a NaN deep in {"a": [1, NaN]} is found too; texts,
    // booleans and null fall to the default and pass.
    switch (value.type()) {
    case QJsonValue::Double:
        if (!std::isfinite(value.toDouble()))
            throw GitHubError::message(QStringLiteral("The request holds a number JSON can't express."));
        break;
    case QJsonValue::Array:
        for (const QJsonValue& item : value.toArray())
            requireJson(item);
        break;
    case QJsonValue::Object:
        for (const QJsonValue& item : value.toObject())
            requireJson(item);
        break;
    case QJsonValue::Undefined:
        throw GitHubError::message(QStringLiteral("The request holds a value JSON can't express."));
    default:
        break;
    }
}

// One element of a failed reply's "errors": its own message, else its field
// and code ("title missing field"); GitHub also sends bare texts.
QString errorDetail(const QJsonValue& error)
{
    if (error.isString())
        return error.toString().trimmed();
    // Anything but an object turns into an empty one here and ends as an empty text, which
    // Failure::decode leaves out.
    const QJsonObject object = error.toObject();
    const QString message = object.value(QStringLiteral("message")).toString().trimmed();
    if (!message.isEmpty())
        return message;
    const QString code = object.value(QStringLiteral("code")).toString().replace(QLatin1Char('_'), QLatin1Char(' '));
    const QString field = object.value(QStringLiteral("field")).toString();
    // Trimming removes the joining space when one part is absent: field "title" with code
    // "missing_field" gives "title missing field", the code alone gives "missing field".
    return QStringList{field, code}.join(QLatin1Char(' ')).trimmed();
}

GitHubError failureFor(const HttpExchange& reply)
{
    // A body without a usable message, such as an HTML error page, falls back to the status's
    // reason phrase.
    const std::optional<GitHub::Failure> failure = GitHub::Failure::decode(reply.body);
    const QString message = failure ? oneLineMessage(failure->message) : httpReasonPhrase(reply.status);
    const bool exhausted = reply.header("x-ratelimit-remaining") == "0";
    // The reset time is when the hourly allowance comes back, so it says
    // nothing about a secondary limit hit while requests remain.
    const auto limited = [&] {
        const std::optional<QDateTime> reset =
            exhausted ? rateLimitResetTime(reply.header("x-ratelimit-reset")) : std::nullopt;
        return GitHubError::rateLimited(reset, retryAfterSeconds(reply.header("Retry-After")));
    };
    // A 429 counts as rate limited whatever the headers say, a 403 needs more evidence, since
    // GitHub also answers it for missing permissions.
    if (reply.status == 429 || (reply.status == 403 && exhausted))
        return limited();
    // Catches the secondary limits, which can strike while requests remain; the message is then
    // the sole sign, and no reset time is passed on.
    if (reply.status == 403 && message.toLower().contains(QLatin1String("rate limit")))
        return limited();
    if (reply.status == 422 && failure && !failure->details.isEmpty())
        return GitHubError::http(
            reply.status, message + QStringLiteral(": ") + failure->details.join(QStringLiteral("; ")));
    return GitHubError::http(reply.status, message);
}

// Whether the request writes, as GitHub's secondary limits count writes: any
// method but GET, except a GraphQL query, which only reads.
bool isWrite(const QByteArray& method, const GitHub::Request& request)
{
    // Decides from the method first, then the path, and parses the body just for GraphQL, where
    // queries and mutations are both POSTs.
    if (method == "GET")
        return false;
    if (!request.body || !request.request.url().path().endsWith(QLatin1String("/graphql")))
        return true;
    const QString document =
        QJsonDocument::fromJson(*request.body).object().value(QStringLiteral("query")).toString().trimmed();
    // The document has to open with the keyword to count as a write; "{ viewer { login } }" and a
    // body that doesn't parse both count as reads.
    return document.startsWith(QLatin1String("mutation"));
}

// A free function taking its arguments by value: the coroutine frame then owns the client and the
// request, where a member coroutine would hold no more than a pointer to a client that may be gone
// when the reply arrives.
QCoro::Task<GitHub::Response> sendRequest(GitHub gh, GitHub::Request request)
{
    const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;
    const bool write = isWrite(method, request);
    const std::optional<QString> key = method == "GET" ? etagKey(request.request) : std::nullopt;
    RequestHold& hold = RequestHold::shared();
    const QString same = QString::fromUtf8(
        method + ' ' + request.request.url().toEncoded() + '\n' + request.body.value_or(QByteArray()));
    // A GET with a cached entry is announced as a poll, since it will probably be sent as a
    // conditional request.
    const bool poll = key && ETags::shared().lookup(*key);
    QCoro::Task<bool> admitting = hold.admit({same, write, poll}, gh.cancellation);
    const bool waited = co_await std::move(admitting);
    // Runs on a return, on a throw and when the task is destroyed while suspended, so a request
    // that waited reports its end on each of these ways out.
    const auto next = qScopeGuard([&hold, waited] {
        if (waited)
            hold.finished();
    });
    // Looked up after any wait, so the request revalidates what is cached now.
    const std::optional<ETags::Entry> cached = key ? ETags::shared().lookup(*key) : std::nullopt;
    if (cached)
        request.request.setRawHeader("If-None-Match", cached->etag);

    HttpExchange reply;
    try {
        reply = co_await ApiTransport::exchange(request.request, method, request.body, gh.cancellation);
    } catch (const NetworkError& error) {
        // A cancellation is the caller's own doing and says nothing about GitHub's health.
        if (!error.isCancelled())
            GitHubStatusHook::poke();
        throw;
    }

    // Recorded before the status is looked at, so that 304 replies and failures update the record
    // as well.
    RateLimit::shared().record(reply.headers);
    // A 304 with no entry to replay falls through to the failure path, because there is no body to
    // give the caller.
    if (reply.status == 304 && cached) {
        // Posed as a 200 with the stored body, so callers decode it like a fresh reply; the stored
        // "Link" goes along because paged reads look there for the next page.
        GitHub::Response replay{200, request.request.url(), {}, cached->data};
        if (cached->link)
            replay.headers.append({QByteArray("Link"), *cached->link});
        co_return replay;
    }
    if (reply.status >= 200 && reply.status <= 299) {
        const QByteArray etag = reply.header("ETag");
        if (key && !etag.isEmpty()) {
            const QByteArray link = reply.header("Link");
            // A null link means the reply had no such field; it is stored as no value, so a replay
            // doesn't invent an empty header.
            ETags::shared().store(*key, {etag, reply.body, link.isNull() ? std::nullopt : std::optional(link)});
        }
        co_return GitHub::Response{reply.status, reply.url, reply.headers, reply.body};
    }
    if (reply.status >= 500)
        GitHubStatusHook::poke();
    const GitHubError failure = failureFor(reply);
    // Told before the throw, while the scope guard is still pending, so the hold hears of the
    // refusal before it hears finished.
    hold.refused(write, failure);
    throw failure;
}

// Awaits the reply although it drops the body, so that failed statuses and broken transfers still
// reach the caller.
QCoro::Task<> dropReply(GitHub gh, GitHub::Request request) { co_await gh.send(std::move(request)); }

QCoro::Task<> mutateRequest(GitHub gh, QString document, QJsonObject variables)
{
    const GitHub::Response reply = co_await gh.send(
        gh.build("POST", QStringLiteral("graphql"), {}, github_detail::graphQLBody(document, variables)));
    // GraphQL reports a refused mutation in "errors" under a success status, so send returning
    // normally doesn't yet mean that it worked.
    if (const std::optional<QString> error = github_detail::firstGraphQLError(github_detail::graphQLReply(reply.body)))
        throw GitHubError::message(*error);
}

QCoro::Task<QString> textRequest(GitHub gh, QString path, QByteArray accept)
{
    const GitHub::Response reply = co_await gh.send(gh.build("GET", path, {}, std::nullopt, accept));
    co_return QString::fromUtf8(reply.body);
}

}

std::optional<GitHub::Failure> GitHub::Failure::decode(const QByteArray& body)
{
    // Unparsable bytes give a null document, whose object is empty; the check below then turns it
    // away together with arrays and objects lacking a text message.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    if (!document.isObject() || !message.isString())
        return std::nullopt;
    Failure failure{message.toString(), {}};
    for (const QJsonValue error : document.object().value(QStringLiteral("errors")).toArray()) {
        const QString detail = errorDetail(error);
        if (!detail.isEmpty())
            failure.details.append(detail);
    }
    return failure;
}

GitHub::GitHub(QString token)
    : token(std::move(token))
{
}

GitHub GitHub::cancelledBy(const Cancellation& cancel) const
{
    GitHub copy = *this;
    // Replaces a Cancellation the copy brought along instead of adding to it; the client it was
    // called on keeps its own.
    copy.cancellation = cancel;
    return copy;
}

QUrl GitHub::apiRoot()
{
    // Evaluated on the first call and kept for the life of the process: later changes to the
    // variable have no effect, and a refusal is logged once.
    static const QUrl root = [] {
        const QByteArray value = qgetenv("QUILLMORE_API_ROOT");
        if (const std::optional<QUrl> accepted = acceptedApiRoot(value))
            return *accepted;
        // Falling back to the public API could send a demo's actions to the
        // user's real account; failing every request changes nothing anywhere.
        const QUrl shown =
            QUrl::fromEncoded(value).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        // Logged without user info, query and fragment, the parts of an address where a password
        // or key could sit.
        qCWarning(lcGitHub).noquote() << QStringLiteral(
            "%1 It names %2; every request to GitHub fails until it is changed or removed.")
                                             .arg(apiRootRefusal(), shown.toDisplayString());
        return QUrl();
    }();
    return root;
}

QUrl GitHub::url(const QString& path, const Query& query)
{
    if (apiRoot().isEmpty())
        throw GitHubError::message(apiRootRefusal());
    QByteArray text = apiRoot().toEncoded();
    const QStringList segments = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            text += '/';
        // Takes plain text, not text already encoded: "a b?.txt" becomes "a%20b%3F.txt", but
        // "a%20b" becomes "a%2520b".
        text += QUrl::toPercentEncoding(segments[i], segmentKeeps);
    }
    if (!query.isEmpty()) {
        QByteArrayList items;
        for (auto item = query.cbegin(); item != query.cend(); ++item)
            items.append(QUrl::toPercentEncoding(item.key()) + '=' + QUrl::toPercentEncoding(item.value()));
        // The map iterates in key order, so per_page 100 and page 2 give "?page=2&per_page=100"
        // however they were inserted.
        text += '?' + items.join('&');
    }
    // Strict mode makes a malformed address invalid, so it is refused below instead of being
    // repaired into a different one.
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        throw GitHubError::message(QStringLiteral("The address of a GitHub request couldn't be formed."));
    return url;
}

GitHub::Request GitHub::build(const QByteArray& method, const QString& path, const Query& query,
    const std::optional<QJsonObject>& body, const QByteArray& accept) const
{
    Request built;
    built.method = method;
    // Throws for a refused API root, so such a request ends here before the token is put into a
    // header.
    built.request.setUrl(url(path, query));
    built.request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    built.request.setRawHeader("Accept", accept);
    built.request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    built.request.setRawHeader("User-Agent", "Quillmore");
    if (body) {
        // Has to come before toJson, which writes a NaN or an infinity as null without reporting
        // it.
        requireJson(*body);
        built.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        built.request.setRawHeader("Content-Type", "application/json");
    } else if (method == "POST" || method == "PUT" || method == "PATCH") {
        // No bytes and no content type, but "Content-Length: 0": GitHub
        // asks body-less writes to state their length.
        built.body = QByteArray();
    }
    return built;
}

QCoro::Task<GitHub::Response> GitHub::send(Request request) const { return sendRequest(*this, std::move(request)); }

QCoro::Task<> GitHub::request(QByteArray method, QString path, std::optional<QJsonObject> body) const
{
    // build runs in the call itself, so a body or address it refuses throws right here; mutate and
    // text build inside their coroutine, where the failure surfaces on awaiting the task.
    return dropReply(*this, build(method, path, {}, body));
}

QCoro::Task<> GitHub::mutate(QString document, QJsonObject variables) const
{
    return mutateRequest(*this, std::move(document), std::move(variables));
}

QCoro::Task<QString> GitHub::text(QString path, QByteArray accept) const
{
    return textRequest(*this, std::move(path), std::move(accept));
}

namespace github_detail {

QJsonObject graphQLBody(const QString& document, const QJsonObject& variables)
{
    return QJsonObject{{QStringLiteral("query"), document}, {QStringLiteral("variables"), variables}};
}

QJsonObject graphQLReply(const QByteArray& body) { return decodeJson<QJsonObject>(body); }

std::optional<QString> firstGraphQLError(const QJsonObject& reply)
{
    const QJsonValue errors = reply.value(QStringLiteral("errors"));
    // An "errors" of null counts as none, and so does an empty list, which leaves first unset
    // below.
    if (errors.isUndefined() || errors.isNull())
        return std::nullopt;
    const QList<QJsonObject> list = decodeJsonValue<QList<QJsonObject>>(errors);
    // Every error must have its message, as GitHub promises.
    std::optional<QString> first;
    // Goes on after the first message is found, so that a later error without one still fails the
    // decoding.
    for (const QJsonObject& error : list) {
        QJsonValue message = error.value(QStringLiteral("message"));
        // Maps an absent message to null, so that decoding it as a text fails the same way as for
        // an explicit null.
        if (message.isUndefined())
            message = QJsonValue::Null;
        const QString text = decodeJsonValue<QString>(message);
        if (!first)
            first = text;
    }
    return first;
}

}
