#include "demo_github.h"

#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>

#include <memory>

// The Dependabot alerts of the demo's repositories: a few open ones of every
// severity and a few already fixed or dismissed, for the Security tab. A
// change of an alert's state holds for the rest of the run, so a dismissal
// moves the alert to the closed list and a reopening moves it back.

namespace {

const QString web = QStringLiteral("https://github.com/");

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

QList<DemoAlert> alertsOf(const QString& repo)
{
    if (repo.endsWith(QLatin1String("/tidewater"))) {
        return {
            {14, QStringLiteral("open"), QStringLiteral("rust"), QStringLiteral("hyper"), QStringLiteral("Cargo.lock"),
                QStringLiteral("runtime"), QStringLiteral("critical"),
                QStringLiteral("Request smuggling through a folded Transfer-Encoding header"), QStringLiteral("< 0.14.26"),
                QStringLiteral("0.14.26"), 30},
            {13, QStringLiteral("open"), QStringLiteral("rust"), QStringLiteral("h2"), QStringLiteral("Cargo.lock"),
                QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Resource exhaustion from a flood of reset streams"), QStringLiteral("< 0.3.24"),
                QStringLiteral("0.3.24"), 52},
            {12, QStringLiteral("open"), QStringLiteral("rust"), QStringLiteral("regex"), QStringLiteral("Cargo.lock"),
                QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Unbounded compile time for crafted patterns"), QStringLiteral("< 1.5.5"),
                QStringLiteral("1.5.5"), 75},
            {11, QStringLiteral("open"), QStringLiteral("rust"), QStringLiteral("time"), QStringLiteral("Cargo.lock"),
                QStringLiteral("runtime"), QStringLiteral("medium"),
                QStringLiteral("Segmentation fault when reading the local offset"), QStringLiteral(">= 0.2.23, < 0.2.25"),
                QStringLiteral("0.2.25"), 120},
            {10, QStringLiteral("open"), QStringLiteral("rust"), QStringLiteral("criterion"), QStringLiteral("Cargo.lock"),
                QStringLiteral("development"), QStringLiteral("low"),
                QStringLiteral("Report files written with a predictable temporary name"), QStringLiteral("<= 0.3.6"),
                QString(), 200},
            {9, QStringLiteral("fixed"), QStringLiteral("rust"), QStringLiteral("openssl"), QStringLiteral("Cargo.lock"),
                QStringLiteral("runtime"), QStringLiteral("high"),
                QStringLiteral("Buffer over-read in the certificate name check"), QStringLiteral("< 0.10.55"),
                QStringLiteral("0.10.55"), 400, QString(), 70},
            {8, QStringLiteral("dismissed"), QStringLiteral("rust"), QStringLiteral("chrono"),
                QStringLiteral("Cargo.lock"), QStringLiteral("runtime"), QStringLiteral("medium"),
                QStringLiteral("Potential segfault in localtime_r invocations"), QStringLiteral("< 0.4.20"),
                QStringLiteral("0.4.20"), 600, QStringLiteral("tolerable_risk"), 96},
            {7, QStringLiteral("auto_dismissed"), QStringLiteral("rust"), QStringLiteral("tempfile"),
                QStringLiteral("Cargo.lock"), QStringLiteral("development"), QStringLiteral("low"),
                QStringLiteral("Temporary files left readable by other users"), QStringLiteral("< 3.4.0"),
                QStringLiteral("3.4.0"), 800, QString(), 300},
        };
    }
    if (repo.endsWith(QLatin1String("/marginalia"))) {
        return {
            {4, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("lodash"), QStringLiteral("package-lock.json"),
                QStringLiteral("runtime"), QStringLiteral("high"), QStringLiteral("Prototype pollution in zipObjectDeep"),
                QStringLiteral("< 4.17.21"), QStringLiteral("4.17.21"), 40},
            {3, QStringLiteral("open"), QStringLiteral("npm"), QStringLiteral("semver"), QStringLiteral("package-lock.json"),
                QStringLiteral("development"), QStringLiteral("medium"),
                QStringLiteral("Regular expression denial of service in range parsing"), QStringLiteral("< 7.5.2"),
                QStringLiteral("7.5.2"), 90},
            {2, QStringLiteral("dismissed"), QStringLiteral("npm"), QStringLiteral("minimist"),
                QStringLiteral("package-lock.json"), QStringLiteral("development"), QStringLiteral("critical"),
                QStringLiteral("Prototype pollution through constructor keys"), QStringLiteral("< 1.2.6"),
                QStringLiteral("1.2.6"), 500, QStringLiteral("not_used"), 150},
        };
    }
    return {};
}

} // namespace

void DemoGitHub::serveSecurity(const DemoRepo& repo)
{
    const QList<DemoAlert> alerts = alertsOf(repo.fullName);
    if (alerts.isEmpty())
        return;
    // Each alert's state and dismissal as the run changed them.
    struct Held {
        QString state;
        QString reason;
        QString changedAt;
    };
    auto held = std::make_shared<QHash<qint64, Held>>();
    for (const DemoAlert& alert : alerts) {
        const QString closedAt = alert.state == QLatin1String("open") ? QString() : at(alert.closedHoursAgo);
        held->insert(alert.number, {alert.state, alert.reason, closedAt});
    }
    const QString fullName = repo.fullName;
    const QString owner = fullName.section(u'/', 0, 0);
    const auto json = [this, fullName, owner, held](const DemoAlert& alert) {
        const Held& now = held->value(alert.number);
        QJsonObject advisory {
            {QStringLiteral("ghsa_id"), QStringLiteral("GHSA-%1-demo-%2").arg(alert.number).arg(alert.package.left(4))},
            {QStringLiteral("cve_id"), QJsonValue()},
            {QStringLiteral("summary"), alert.summary},
            {QStringLiteral("severity"), alert.severity},
        };
        QJsonObject vulnerability {{QStringLiteral("vulnerable_version_range"), alert.range},
            {QStringLiteral("first_patched_version"),
                alert.patched.isEmpty() ? QJsonValue() : QJsonObject {{QStringLiteral("identifier"), alert.patched}}}};
        QJsonObject object {
            {QStringLiteral("number"), alert.number},
            {QStringLiteral("state"), now.state},
            {QStringLiteral("html_url"),
                web + fullName + QStringLiteral("/security/dependabot/") + QString::number(alert.number)},
            {QStringLiteral("dependency"),
                QJsonObject {{QStringLiteral("package"),
                                 QJsonObject {{QStringLiteral("ecosystem"), alert.ecosystem},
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
            {QStringLiteral("fixed_at"), now.state == QLatin1String("fixed") ? QJsonValue(now.changedAt) : QJsonValue()},
        };
        return object;
    };

    const QString base = QStringLiteral("/repos/") + fullName + QStringLiteral("/dependabot/alerts");
    serve("GET", base, [this, alerts, held, json](const RecordedRequest& request) {
        const QStringList states = request.queryItem(QStringLiteral("state")).split(u',', Qt::SkipEmptyParts);
        QList<DemoAlert> chosen;
        for (const DemoAlert& alert : alerts) {
            if (states.isEmpty() || states.contains(held->value(alert.number).state))
                chosen.append(alert);
        }
        // "sort=updated&direction=desc": the latest change first.
        if (request.queryItem(QStringLiteral("sort")) == QLatin1String("updated"))
            std::stable_sort(chosen.begin(), chosen.end(), [&](const DemoAlert& a, const DemoAlert& b) {
                return json(a).value(QStringLiteral("updated_at")).toString()
                    > json(b).value(QStringLiteral("updated_at")).toString();
            });
        QJsonArray list;
        for (const DemoAlert& alert : chosen)
            list.append(json(alert));
        return pagedReply(list, request, m_server.baseUrl());
    });
    for (const DemoAlert& alert : alerts) {
        serve("PATCH", base + u'/' + QString::number(alert.number), [this, alert, held, json](const RecordedRequest& request) {
            const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
            const QString state = sent.value(QStringLiteral("state")).toString();
            const QString reason = sent.value(QStringLiteral("dismissed_reason")).toString();
            static const QSet<QString> reasons {QStringLiteral("fix_started"), QStringLiteral("inaccurate"),
                QStringLiteral("no_bandwidth"), QStringLiteral("not_used"), QStringLiteral("tolerable_risk")};
            Held& now = (*held)[alert.number];
            if (now.state == QLatin1String("fixed") || now.state == QLatin1String("auto_dismissed"))
                return StandIn::errorReply(422, QStringLiteral("Alert state cannot be changed"));
            if (state == QLatin1String("dismissed")) {
                if (!reasons.contains(reason))
                    return StandIn::errorReply(422, QStringLiteral("Reason is required"));
                now = {state, reason, m_clock().toString(Qt::ISODate)};
            } else if (state == QLatin1String("open")) {
                now = {state, QString(), m_clock().toString(Qt::ISODate)};
            } else {
                return StandIn::errorReply(422, QStringLiteral("State must be open or dismissed"));
            }
            return StandIn::json(200, json(alert));
        });
    }
}
