#pragma once

#include "opening_support.h"
#include "pulls/writes/pull_actions.h"
#include "support/graphql_schema.h"

#include <QJsonDocument>

// A signed-in model showing octo/app with pull request #5, whose sync and
// waiting searches the stand-in answers, and its PullActions.
class PullActionsTest : public OpeningTest {
protected:
    PullActionsTest()
    {
        signIn();
        show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {pr});
        routeIssues(QStringLiteral("octo/app"), {pr});
        apiStandIn().route("GET", QStringLiteral("/search/issues"),
            StandIn::json(
                200, QJsonObject{{"total_count", 0}, {"incomplete_results", false}, {"items", QJsonArray{}}}));
        apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, R"({"data":{}})"));
    }

    // GitHub accepts `method` on `path` with an empty object.
    static void accept(const QByteArray& method, const QString& path)
    {
        apiStandIn().route(method, path, StandIn::json(200, QJsonObject{}));
    }

    // Presses the toast's undo and waits until the operation it started has
    // shown `text` and finished.
    ::testing::AssertionResult undoShowing(const QString& text)
    {
        if (!offersUndo())
            return ::testing::AssertionFailure() << "no undo is offered";
        model.overlays().toastUndo()();
        if (!waitUntil([&] { return toast() == text && !model.overlays().busy(); }))
            return ::testing::AssertionFailure() << "the toast reads " << toast().toStdString();
        return ::testing::AssertionSuccess();
    }

    QString toast() { return model.overlays().toast().value_or(QString()); }
    bool offersUndo() { return bool(model.overlays().toastUndo()); }

    // "METHOD /path" of every request but the sync's, the waiting searches'
    // and settle()'s: what the operation itself sent.
    QStringList sent() const
    {
        QStringList lines;
        for (const QString& line : requestLines()) {
            if (!isRefresh(line))
                lines.append(line);
        }
        return lines;
    }

    static bool isRefresh(const QString& line)
    {
        return (line.startsWith(QLatin1String("GET /repos/")) && line.endsWith(QLatin1String("/issues")))
            || line == QLatin1String("GET /search/issues");
    }

    // The requests the operation itself sent, in order.
    static QList<RecordedRequest> writes()
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : apiStandIn().requests()) {
            const QString line = QString::fromLatin1(r.method) + u' ' + r.path;
            if (!isRefresh(line) && r.path != QLatin1String("/settle"))
                found.append(r);
        }
        return found;
    }

    static QJsonObject body(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

    // Every GraphQL request sent so far: its document and variables valid
    // against GitHub's schema.
    static void expectValidDocuments()
    {
        const QList<GraphQLRequest> requests = sentGraphQL();
        ASSERT_FALSE(requests.isEmpty());
        expectValidGraphQL(requests);
    }

    Conversation pr = conversation(5);
    PullActions& actions = model.pullActions();
};
