/*
 * Words an HTTP status by looking it up in a fixed table, then by the hundred it belongs to, and
 * last with one phrase for numbers outside 100 to 599. Any number therefore gives a text that
 * isn't empty. The table has to be asked first, because the ranges cover its codes too.
 */
#include "github/http_reason.h"

#include <QHash>

QString httpReasonPhrase(int status)
{
    // Filled on the first call and only read afterwards; C++ guards the initialisation of a local
    // static, so several threads may call this at once. Some wordings are less usual, such as "no
    // error" for 200 and "no longer exists" for 410, so the result is for display and not for
    // comparing with a server's status line.
    static const QHash<int, QString> phrases{
        {100, QStringLiteral("continue")},
        {101, QStringLiteral("switching protocols")},
        {200, QStringLiteral("no error")},
        {201, QStringLiteral("created")},
        {202, QStringLiteral("accepted")},
        {203, QStringLiteral("non-authoritative information")},
        {204, QStringLiteral("no content")},
        {205, QStringLiteral("reset content")},
        {206, QStringLiteral("partial content")},
        {300, QStringLiteral("multiple choices")},
        {301, QStringLiteral("moved permanently")},
        {302, QStringLiteral("found")},
        {303, QStringLiteral("see other")},
        {304, QStringLiteral("not modified")},
        {305, QStringLiteral("use proxy")},
        {307, QStringLiteral("temporary redirect")},
        {308, QStringLiteral("permanent redirect")},
        {400, QStringLiteral("bad request")},
        {401, QStringLiteral("unauthorized")},
        {402, QStringLiteral("payment required")},
        {403, QStringLiteral("forbidden")},
        {404, QStringLiteral("not found")},
        {405, QStringLiteral("method not allowed")},
        {406, QStringLiteral("not acceptable")},
        {407, QStringLiteral("proxy authentication required")},
        {408, QStringLiteral("request timed out")},
        {409, QStringLiteral("conflict")},
        {410, QStringLiteral("no longer exists")},
        {411, QStringLiteral("length required")},
        {412, QStringLiteral("precondition failed")},
        {413, QStringLiteral("request too large")},
        {414, QStringLiteral("requested URL too long")},
        {415, QStringLiteral("unsupported media type")},
        {416, QStringLiteral("requested range not satisfiable")},
        {417, QStringLiteral("expectation failed")},
        {422, QStringLiteral("unprocessable entity")},
        {428, QStringLiteral("precondition required")},
        {429, QStringLiteral("too many requests")},
        {451, QStringLiteral("unavailable for legal reasons")},
        {500, QStringLiteral("internal server error")},
        {501, QStringLiteral("unimplemented")},
        {502, QStringLiteral("bad gateway")},
        {503, QStringLiteral("service unavailable")},
        {504, QStringLiteral("gateway timed out")},
        {505, QStringLiteral("HTTP version not supported")},
    };
    // A single lookup that tells a missing code from a found one, where value() would give an
    // empty string.
    if (const auto found = phrases.constFind(status); found != phrases.cend())
        return *found;
    // Only codes absent from the table get this far: 299 becomes "success", 418 "client error" and
    // 599 "server error".
    if (status >= 100 && status < 200)
        return QStringLiteral("informational");
    if (status >= 200 && status < 300)
        return QStringLiteral("success");
    if (status >= 300 && status < 400)
        return QStringLiteral("redirected");
    if (status >= 400 && status < 500)
        return QStringLiteral("client error");
    if (status >= 500 && status < 600)
        return QStringLiteral("server error");
    // Reached by 0, negative numbers, 1 to 99, and 600 or more.
    return QStringLiteral("no response");
}
