#include "demo_github.h"

#include <QJsonArray>

// What the inbox's attention strip finds in the demo: tidewater's main branch
// fails (two check runs of an Actions run that can be re-run, and a commit
// status of another service), and quarry-cli's main branch passes. The open
// Dependabot alerts are the Security tab's (demo_security.cpp), so a
// dismissal there shows in the strip.

namespace {

// The failed CI run on tidewater's main branch, as the demo's Actions serve it.
constexpr qint64 tidewaterFailedRun = 101'104;

QJsonObject checkRun(const QString& name, const QString& conclusion, std::optional<qint64> run)
{
    const QJsonValue workflowRun =
        run ? QJsonValue(QJsonObject{{QStringLiteral("databaseId"), *run}}) : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("name"), name}, {QStringLiteral("conclusion"), conclusion},
        {QStringLiteral("detailsUrl"),
            QStringLiteral("https://github.com/juniper-hale/tidewater/actions/runs/%1").arg(run.value_or(0))},
        {QStringLiteral("checkSuite"), QJsonObject{{QStringLiteral("workflowRun"), workflowRun}}}};
}

QJsonObject status(const QString& context, const QString& state, const QString& target)
{
    return {
        {QStringLiteral("context"), context}, {QStringLiteral("state"), state}, {QStringLiteral("targetUrl"), target}};
}

QJsonObject branch(const QString& state, const QJsonArray& contexts)
{
    const QJsonObject rollup{{QStringLiteral("state"), state},
        {QStringLiteral("contexts"), QJsonObject{{QStringLiteral("nodes"), contexts}}}};
    return {{QStringLiteral("name"), QStringLiteral("main")},
        {QStringLiteral("target"), QJsonObject{{QStringLiteral("statusCheckRollup"), rollup}}}};
}

QJsonValue repository(const QString& fullName, const QJsonObject& openAlerts)
{
    QJsonObject reply{{QStringLiteral("nameWithOwner"), fullName}, {QStringLiteral("vulnerabilityAlerts"), openAlerts},
        {QStringLiteral("defaultBranchRef"), branch(QStringLiteral("SUCCESS"), {})}};
    if (fullName == QLatin1String("juniper-hale/tidewater")) {
        reply.insert(QStringLiteral("defaultBranchRef"),
            branch(QStringLiteral("FAILURE"),
                {checkRun(QStringLiteral("build"), QStringLiteral("SUCCESS"), tidewaterFailedRun),
                    checkRun(QStringLiteral("test"), QStringLiteral("FAILURE"), tidewaterFailedRun),
                    checkRun(QStringLiteral("lint"), QStringLiteral("TIMED_OUT"), tidewaterFailedRun),
                    status(QStringLiteral("docs/link-check"), QStringLiteral("ERROR"),
                        QStringLiteral("https://github.com/juniper-hale/tidewater/commits/main"))}));
    }
    return reply;
}

}

QJsonObject DemoGitHub::attention(const QJsonObject& variables) const
{
    QJsonObject data;
    for (int i = 0; variables.contains(QStringLiteral("o%1").arg(i)); ++i) {
        const QString fullName = variables.value(QStringLiteral("o%1").arg(i)).toString() + u'/'
            + variables.value(QStringLiteral("n%1").arg(i)).toString();
        data.insert(QStringLiteral("r%1").arg(i), repository(fullName, openAlerts(fullName)));
    }
    return {{QStringLiteral("data"), data}};
}
