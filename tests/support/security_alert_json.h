#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A Dependabot alert as GitHub's REST API returns it, with every optional key
// left out; tests add what they need.
inline QJsonObject dependabotAlertJson(qint64 number, const QString& package,
    const QString& severity = QStringLiteral("high"), const QString& state = QStringLiteral("open"))
{
    return QJsonObject{
        {"number", number},
        {"state", state},
        {"html_url", QStringLiteral("https://github.com/octo/widgets/security/dependabot/%1").arg(number)},
        {"dependency", QJsonObject{{"package", QJsonObject{{"ecosystem", "npm"}, {"name", package}}}}},
        {"security_advisory",
            QJsonObject{{"ghsa_id", QStringLiteral("GHSA-%1").arg(number)}, {"summary", package + " is unsafe"},
                {"severity", severity}}},
        {"security_vulnerability", QJsonObject{{"vulnerable_version_range", "< 2.0.0"}}},
        {"created_at", "2026-12-01T10:00:00Z"},
    };
}
