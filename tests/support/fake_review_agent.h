#pragma once

#include "support/fake_programs.h"

#include <QJsonDocument>
#include <QJsonObject>

// A fake "claude" that answers a self review with `answer` (the review's
// JSON object) inside Claude Code's result envelope, and in edit mode (a fix
// or a question) runs `edit` in the clone, then ends with `exitCode`.
inline FakeProgram fakeReviewAgent(const QJsonObject& answer, const QByteArray& edit, int exitCode = 0)
{
    const auto quoted = [](const QJsonObject& object) {
        QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return "'" + json.replace("'", "'\\''") + "'";
    };
    const QJsonObject review{{QStringLiteral("type"), QStringLiteral("result")},
        {QStringLiteral("total_cost_usd"), 0.25},
        {QStringLiteral("result"), QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))}};
    const QJsonObject fixed{{QStringLiteral("type"), QStringLiteral("result")}, {QStringLiteral("total_cost_usd"), 0.5},
        {QStringLiteral("result"), QStringLiteral("Fixed.")}};
    return FakeProgram{.name = QStringLiteral("claude"),
        .recordArguments = true,
        .script = "case \"$*\" in\n*acceptEdits*)\n" + edit + "\nprintf '%s' " + quoted(fixed) + "\nexit "
            + QByteArray::number(exitCode) + "\n;;\nesac\nprintf '%s' " + quoted(review) + "\n"};
}

// One finding of a review answer.
inline QJsonObject reviewFinding(const QString& path, int line, const QString& body, const QString& plain = {})
{
    QJsonObject finding{{QStringLiteral("path"), path}, {QStringLiteral("line"), line}, {QStringLiteral("body"), body}};
    if (!plain.isEmpty())
        finding.insert(QStringLiteral("plain"), plain);
    return finding;
}
