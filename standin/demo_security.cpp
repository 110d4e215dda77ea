/*
 * Serves a list route and per-alert update routes for the demo repositories' alerts, and the open
 * ones in GraphQL's shape. The facts of an alert come from a fixed table, alertsOf, while its
 * state, reason and time of change live in m_alertStates, keyed by repository and alert number.
 * serveSecurity seeds that map and registers the routes; a PATCH writes to it, and the list route
 * and openAlerts read it anew on each call, so that both show a change at once. serveSecurity must
 * therefore run before openAlerts has anything to report.
 */
#include "demo_github.h"

#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>

// The Dependabot alerts of the demo's repositories: a few open ones of every
// severity and a few already fixed or dismissed, for the Security tab. A
// change of an alert's state holds for the rest of the run, so a dismissal
// moves the alert to the closed list and a reopening moves it back.

namespace {

const QString web = QStringLiteral("https://github.com/");

// One row of the table. The rows are filled by position, so a field added or moved here shifts the
// values of each row in alertsOf. An open alert stops after hoursAgo and leaves the rest at its
// defaults; a fixed one passes an empty reason to reach closedHoursAgo.
struct DemoAlert {
    qint64 number = 0;
    QString state; // "open", "dismissed", "fixed", "auto_dismissed"
    QString ecosystem;
    QString package;
    QString manifest;
    QString scope; // "runtime", "development"
    QString severity;
    QString summary;
    QString range;
    QString patched; // empty while no fixed version exists
    int hoursAgo = 0; // raised
    QString reason; // of a dismissal
    int closedHoursAgo = 0;
};

// The rows for a repository, chosen by the end of its full name, so the owner does not matter; the
// slash keeps a name such as "x/old-lantern" from matching "/lantern". The state in a row is the
// one at the start of the run: for the current one, look in m_alertStates. Ages are in hours, and
// a closed alert's closedHoursAgo is smaller than its hoursAgo, since it was raised before it was
// closed.
QList<DemoAlert> alertsOf(const QString& repo)
{
    if (repo.endsWith(QLatin1String("/tidewater"))) {
        // A static-site builder: its preview server, live reload, front matter and globs.
        return {
            {14, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("send"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("critical"),
                QStringLiteral("Path traversal in the preview server's file lookup"), QStringLiteral("< 0.19.0"),
                QStringLiteral("0.19.0"), 30},
            {13, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("ws"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("A request with many headers crashes the live-reload socket"),
                QStringLiteral(">= 8.0.0, < 8.17.1"), QStringLiteral("8.17.1"), 52},
            {12, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("js-yaml"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Merge keys in front matter pollute the object prototype"), QStringLiteral("< 4.1.1"),
                QStringLiteral("4.1.1"), 75},
            {11, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("micromatch"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("medium"),
                QStringLiteral("Inefficient regular expression for crafted glob patterns"), QStringLiteral("< 4.0.8"),
                QStringLiteral("4.0.8"), 120},
            {10, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("tmp"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("low"),
                QStringLiteral("Temporary folders follow symbolic links"), QStringLiteral("<= 0.2.3"), QString(), 200},
            {9, QStringLiteral("fixed"), QStringLiteral("npm"), QStringLiteral("braces"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Unbounded memory use for nested brace patterns"), QStringLiteral("< 3.0.3"),
                QStringLiteral("3.0.3"), 400, QString(), 70},
            {8, QStringLiteral("dismissed"), QStringLiteral("npm"), QStringLiteral("postcss"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("medium"),
                QStringLiteral("Line breaks in comments are parsed as rules"), QStringLiteral("< 8.4.31"),
                QStringLiteral("8.4.31"), 600, QStringLiteral("tolerable_risk"), 96},
            {7, QStringLiteral("auto_dismissed"), QStringLiteral("npm"), QStringLiteral("cookie"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("low"),
                QStringLiteral("Cookie names accept characters outside the allowed set"), QStringLiteral("< 0.7.0"),
                QStringLiteral("0.7.0"), 800, QString(), 300},
        };
    }
    if (repo.endsWith(QLatin1String("/marginalia"))) {
        return {
            {14, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("marked"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Inefficient regular expression in the heading parser"), QStringLiteral("< 12.0.2"),
                QStringLiteral("12.0.2"), 40},
            {13, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("marked"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("medium"),
                QStringLiteral("Unsafe link titles pass through the sanitizer"), QStringLiteral("< 12.0.2"),
                QStringLiteral("12.0.2"), 44},
            {12, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("tar-stream"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("critical"),
                QStringLiteral("Path traversal when unpacking archives"), QStringLiteral("< 3.1.7"),
                QStringLiteral("3.1.7"), 60},
            {11, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("vite"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("medium"),
                QStringLiteral("Dev server serves files outside the project root"),
                QStringLiteral(">= 5.0.0, < 5.4.12"), QStringLiteral("5.4.12"), 90},
            {10, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("nanoid"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("low"),
                QStringLiteral("Predictable results with non-integer sizes"), QStringLiteral("< 3.3.8"),
                QStringLiteral("3.3.8"), 130},
            {4, QStringLiteral("fixed"), QStringLiteral("npm"), QStringLiteral("lodash"),
                QStringLiteral("package-lock.json"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Prototype pollution in zipObjectDeep"), QStringLiteral("< 4.17.21"),
                QStringLiteral("4.17.21"), 400, QString(), 90},
            {2, QStringLiteral("dismissed"), QStringLiteral("npm"), QStringLiteral("minimist"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("critical"),
                QStringLiteral("Prototype pollution through constructor keys"), QStringLiteral("< 1.2.6"),
                QStringLiteral("1.2.6"), 500, QStringLiteral("not_used"), 150},
        };
    }
    if (repo.endsWith(QLatin1String("/lantern"))) {
        return {
            {3, QStringLiteral("open"), QStringLiteral("go"), QStringLiteral("golang.org/x/net"),
                QStringLiteral("go.sum"), QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("HTTP/2 rapid reset can exhaust the server"), QStringLiteral("< 0.17.0"),
                QStringLiteral("0.17.0"), 70},
        };
    }
    // An empty list tells serveSecurity to register no alert routes for the repository.
    return {};
}

} // namespace

// Seeds the states of a repository's alerts and registers one GET route for the list and one PATCH
// route per alert. The handlers run after this method has returned, so they hold copies of the
// rows, the name and the json helper, and reach the changing states through this object. Calling
// it again for the same repository puts the states back to those of the table.
void DemoGitHub::serveSecurity(const DemoRepo& repo)
{
    const QList<DemoAlert> alerts = alertsOf(repo.fullName);
    if (alerts.isEmpty())
        return;
    const QString fullName = repo.fullName;
    QHash<qint64, AlertState>& states = m_alertStates[fullName];
    for (const DemoAlert& alert : alerts) {
        // An open alert has no time of change yet; the empty string makes updated_at below fall
        // back to the time it was raised.
        const QString closedAt = alert.state == QLatin1String("open") ? QString() : at(alert.closedHoursAgo);
        states.insert(alert.number, {alert.state, alert.reason, closedAt});
    }
    const QString owner = fullName.section(u'/', 0, 0);
    // Builds the REST form of an alert. The state is looked up on each call and not captured, so
    // the same helper gives the new state after a PATCH. It also serves the sort below, which
    // needs the updated_at that a client will see.
    const auto json = [this, fullName, owner](const DemoAlert& alert) {
        const AlertState now = m_alertStates.value(fullName).value(alert.number);
        // The id is made from the number and the first four letters of the package: alert 14 for
        // "send" gives "GHSA-14-demo-send", and a shorter name such as "ws" is used whole.
        QJsonObject advisory{
            {QStringLiteral("ghsa_id"), QStringLiteral("GHSA-%1-demo-%2").arg(alert.number).arg(alert.package.left(4))},
            {QStringLiteral("cve_id"), QJsonValue()},
            {QStringLiteral("summary"), alert.summary},
            {QStringLiteral("severity"), alert.severity},
        };
        // JSON null, not an empty identifier, says that no fixed version exists, as for alert 10
        // of tidewater.
        QJsonObject vulnerability{{QStringLiteral("vulnerable_version_range"), alert.range},
            {QStringLiteral("first_patched_version"),
                alert.patched.isEmpty() ? QJsonValue() : QJsonObject{{QStringLiteral("identifier"), alert.patched}}}};
        // The closing fields follow the current state. An auto-dismissed alert has a dismissed_at
        // but no dismissed_by, because no person closed it: that is why one test compares with
        // "dismissed" and the other looks for the word inside the state. A reopened alert loses
        // both, yet keeps the time of reopening as its updated_at.
        QJsonObject object{
            {QStringLiteral("number"), alert.number},
            {QStringLiteral("state"), now.state},
            {QStringLiteral("html_url"),
                web + fullName + QStringLiteral("/security/dependabot/") + QString::number(alert.number)},
            {QStringLiteral("dependency"),
                QJsonObject{{QStringLiteral("package"),
                                QJsonObject{{QStringLiteral("ecosystem"), alert.ecosystem},
                                    {QStringLiteral("name"), alert.package}}},
                    {QStringLiteral("manifest_path"), alert.manifest}, {QStringLiteral("scope"), alert.scope}}},
            {QStringLiteral("security_advisory"), advisory},
            {QStringLiteral("security_vulnerability"), vulnerability},
            {QStringLiteral("created_at"), at(alert.hoursAgo)},
            {QStringLiteral("updated_at"), now.changedAt.isEmpty() ? at(alert.hoursAgo) : now.changedAt},
            {QStringLiteral("dismissed_reason"), now.reason.isEmpty() ? QJsonValue() : QJsonValue(now.reason)},
            {QStringLiteral("dismissed_by"),
                now.state == QLatin1String("dismissed") ? QJsonValue(user(owner)) : QJsonValue()},
            {QStringLiteral("dismissed_at"),
                now.state.contains(QLatin1String("dismissed")) ? QJsonValue(now.changedAt) : QJsonValue()},
            {QStringLiteral("fixed_at"),
                now.state == QLatin1String("fixed") ? QJsonValue(now.changedAt) : QJsonValue()},
        };
        return object;
    };

    const QString base = QStringLiteral("/repos/") + fullName + QStringLiteral("/dependabot/alerts");
    serve("GET", base, [this, alerts, fullName, json](const RecordedRequest& request) {
        // The state may name several values, such as "dismissed,fixed"; without one, all alerts
        // are listed.
        const QStringList states = request.queryItem(QStringLiteral("state")).split(u',', Qt::SkipEmptyParts);
        QList<DemoAlert> chosen;
        for (const DemoAlert& alert : alerts) {
            if (states.isEmpty() || states.contains(m_alertStates.value(fullName).value(alert.number).state))
                chosen.append(alert);
        }
        // "sort=updated&direction=desc": the latest change first.
        if (request.queryItem(QStringLiteral("sort")) == QLatin1String("updated"))
            std::stable_sort(chosen.begin(), chosen.end(), [&](const DemoAlert& a, const DemoAlert& b) {
                // The times are compared as text, later ones first, and the stable sort keeps the
                // table's order for equal times. For tidewater at the start, without a state
                // filter, the ages 30, 52, 70, 75, 96, 120, 200 and 300 hours give the alerts 14,
                // 13, 9, 12, 8, 11, 10, 7: the fixed alert 9 moves up because its closing counts,
                // not its raising.
                return json(a).value(QStringLiteral("updated_at")).toString()
                    > json(b).value(QStringLiteral("updated_at")).toString();
            });
        QJsonArray list;
        for (const DemoAlert& alert : chosen)
            list.append(json(alert));
        // Filtering and sorting come first, so that the pages are cut from the final list.
        return pagedReply(list, request, m_server.baseUrl());
    });
    // The number is part of the path, so each alert needs its own route, with its own copy of the
    // row.
    for (const DemoAlert& alert : alerts) {
        serve("PATCH", base + u'/' + QString::number(alert.number),
            [this, alert, fullName, json](const RecordedRequest& request) {
                // A body that is not a JSON object gives an empty one, so the state is empty too
                // and the request ends in a 422 reply.
                const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                const QString state = sent.value(QStringLiteral("state")).toString();
                const QString reason = sent.value(QStringLiteral("dismissed_reason")).toString();
                static const QSet<QString> reasons{QStringLiteral("fix_started"), QStringLiteral("inaccurate"),
                    QStringLiteral("no_bandwidth"), QStringLiteral("not_used"), QStringLiteral("tolerable_risk")};
                // A reference into the shared map, so assigning to it is what makes the change
                // last. The refusals below return before any assignment and leave the alert as it
                // was.
                AlertState& now = m_alertStates[fullName][alert.number];
                // These two states are final here: neither a dismissal nor a reopening is accepted
                // for them.
                if (now.state == QLatin1String("fixed") || now.state == QLatin1String("auto_dismissed"))
                    return StandIn::errorReply(422, QStringLiteral("Alert state cannot be changed"));
                if (state == QLatin1String("dismissed")) {
                    if (!reasons.contains(reason))
                        return StandIn::errorReply(422, QStringLiteral("Reason is required"));
                    // State, reason and time are replaced together. Dismissing an alert that is
                    // already dismissed is accepted and takes the new reason and time.
                    now = {state, reason, m_clock().toString(Qt::ISODate)};
                } else if (state == QLatin1String("open")) {
                    // The old reason is cleared, or dismissed_reason would still be sent for an
                    // open alert.
                    now = {state, QString(), m_clock().toString(Qt::ISODate)};
                } else {
                    return StandIn::errorReply(422, QStringLiteral("State must be open or dismissed"));
                }
                // The helper reads the map again, so the reply already carries the state just
                // written.
                return StandIn::json(200, json(alert));
            });
    }
}

// The open alerts of a repository in the form of GraphQL's connection, a count and its nodes. The
// rows come from the table but are chosen by the states that serveSecurity seeds and PATCH
// changes: tidewater starts with 5 of its 8 alerts here, and dismissing one leaves 4.
QJsonObject DemoGitHub::openAlerts(const QString& fullName) const
{
    // GraphQL writes severities in capitals and calls "medium" MODERATE. A severity added to the
    // table needs an entry here, or it is sent as an empty string.
    static const QHash<QString, QString> graphSeverity{{QStringLiteral("critical"), QStringLiteral("CRITICAL")},
        {QStringLiteral("high"), QStringLiteral("HIGH")}, {QStringLiteral("medium"), QStringLiteral("MODERATE")},
        {QStringLiteral("low"), QStringLiteral("LOW")}};
    const QHash<qint64, AlertState> states = m_alertStates.value(fullName);
    QJsonArray nodes;
    for (const DemoAlert& alert : alertsOf(fullName)) {
        if (states.value(alert.number).state != QLatin1String("open"))
            continue;
        nodes.append(QJsonObject{{QStringLiteral("number"), alert.number},
            {QStringLiteral("securityVulnerability"),
                QJsonObject{{QStringLiteral("severity"), graphSeverity.value(alert.severity)},
                    {QStringLiteral("package"), QJsonObject{{QStringLiteral("name"), alert.package}}}}},
            {QStringLiteral("securityAdvisory"), QJsonObject{{QStringLiteral("summary"), alert.summary}}}});
    }
    // The count is that of the nodes, since the whole list is sent at once.
    return {{QStringLiteral("totalCount"), nodes.size()}, {QStringLiteral("nodes"), nodes}};
}
