#include "demo_github.h"

#include <QJsonArray>

// What the inbox's attention strip finds in the demo: tidewater's main branch
// fails (two check runs of an Actions run that can be re-run, and a commit
// status of another service), marginalia and lantern have open Dependabot
// alerts (marginalia's marked alerts have the update bot's pull request #7
// waiting), and quarry-cli's main branch passes.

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

QJsonObject alert(qint64 number, const QString& severity, const QString& package, const QString& summary)
{
    return {{QStringLiteral("number"), number},
        {QStringLiteral("securityVulnerability"),
            QJsonObject{{QStringLiteral("severity"), severity},
                {QStringLiteral("package"), QJsonObject{{QStringLiteral("name"), package}}}}},
        {QStringLiteral("securityAdvisory"), QJsonObject{{QStringLiteral("summary"), summary}}}};
}

QJsonObject alerts(const QJsonArray& nodes)
{
    return {{QStringLiteral("totalCount"), nodes.size()}, {QStringLiteral("nodes"), nodes}};
}

QJsonValue repository(const QString& fullName)
{
    QJsonObject reply{{QStringLiteral("nameWithOwner"), fullName}, {QStringLiteral("vulnerabilityAlerts"), alerts({})},
        {QStringLiteral("defaultBranchRef"), branch(QStringLiteral("SUCCESS"), {})}};
    if (fullName == QLatin1String("juniper-hale/tidewater")) {
        reply.insert(QStringLiteral("defaultBranchRef"),
            branch(QStringLiteral("FAILURE"),
                {checkRun(QStringLiteral("build"), QStringLiteral("SUCCESS"), tidewaterFailedRun),
                    checkRun(QStringLiteral("test"), QStringLiteral("FAILURE"), tidewaterFailedRun),
                    checkRun(QStringLiteral("lint"), QStringLiteral("TIMED_OUT"), tidewaterFailedRun),
                    status(QStringLiteral("docs/link-check"), QStringLiteral("ERROR"),
                        QStringLiteral("https://github.com/juniper-hale/tidewater/commits/main"))}));
    } else if (fullName == QLatin1String("juniper-hale/marginalia")) {
        reply.insert(QStringLiteral("vulnerabilityAlerts"),
            alerts({alert(14, QStringLiteral("HIGH"), QStringLiteral("marked"),
                        QStringLiteral("Inefficient regular expression in the heading parser")),
                alert(13, QStringLiteral("MODERATE"), QStringLiteral("marked"),
                    QStringLiteral("Unsafe link titles pass through the sanitizer")),
                alert(12, QStringLiteral("CRITICAL"), QStringLiteral("tar-stream"),
                    QStringLiteral("Path traversal when unpacking archives")),
                alert(11, QStringLiteral("MODERATE"), QStringLiteral("vite"),
                    QStringLiteral("Dev server serves files outside the project root")),
                alert(10, QStringLiteral("LOW"), QStringLiteral("nanoid"),
                    QStringLiteral("Predictable results with non-integer sizes"))}));
    } else if (fullName == QLatin1String("fernwood-labs/lantern")) {
        reply.insert(QStringLiteral("vulnerabilityAlerts"),
            alerts({alert(3, QStringLiteral("HIGH"), QStringLiteral("golang.org/x/net"),
                QStringLiteral("HTTP/2 rapid reset can exhaust the server"))}));
    }
    return reply;
}

}

QJsonObject DemoGitHub::attention(const QJsonObject& variables)
{
    QJsonObject data;
    for (int i = 0; variables.contains(QStringLiteral("o%1").arg(i)); ++i) {
        const QString fullName = variables.value(QStringLiteral("o%1").arg(i)).toString() + u'/'
            + variables.value(QStringLiteral("n%1").arg(i)).toString();
        data.insert(QStringLiteral("r%1").arg(i), repository(fullName));
    }
    return {{QStringLiteral("data"), data}};
}
