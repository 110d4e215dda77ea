/*
 * Hands recorded requests to a node script as one JSON array and returns the lines it answers
 * with.
 */
#include "rest_description.h"

#include "node_check.h"

#include <QJsonArray>
#include <QJsonObject>

QStringList restDescriptionErrors(const QList<RecordedRequest>& requests)
{
    QJsonArray input;
    // The array keeps the order of the requests, because callers match error i to request i.
    for (const RecordedRequest& request : requests)
        input.append(QJsonObject{
            {QStringLiteral("method"), QString::fromLatin1(request.method)},
            {QStringLiteral("path"), request.path},
            {QStringLiteral("query"), QString::fromUtf8(request.rawQuery)},
            {QStringLiteral("body"), QString::fromUtf8(request.body)},
        });
    return nodeCheck(QStringLiteral("rest_description_check.mjs"),
        QStringLiteral("@octokit/openapi/generated/api.github.com.json"), input);
}
