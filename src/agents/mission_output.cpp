#include "agents/agent_steps.h"
#include "agents/costs_from_log.h"
#include "core/text_cutting.h"
#include "agents/mission.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Orders texts the way people order version numbers: runs of digits compare by
// their value, so "2.1.9" comes before "2.1.277". Negative, zero or positive.
int compareNumerically(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            const qsizetype aStart = i;
            const qsizetype bStart = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            const QStringView aRun = a.sliced(aStart, i - aStart);
            const QStringView bRun = b.sliced(bStart, j - bStart);
            if (aRun.size() != bRun.size())
                return aRun.size() < bRun.size() ? -1 : 1;
            if (const int order = aRun.compare(bRun))
                return order;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    return (i < a.size()) - (j < b.size());
}

QJsonArray contentOf(const QJsonObject& event)
{
    return event.value(u"message").toObject().value(u"content").toArray();
}

// The first of the keys that the input has; nothing when its value is not a text.
std::optional<QString> stepDetail(const QJsonObject& input)
{
    for (const char* key : {"file_path", "path", "pattern", "command"}) {
        const QJsonValue value = input.value(QLatin1String(key));
        if (value.isUndefined())
            continue;
        if (value.isString())
            return value.toString();
        return std::nullopt;
    }
    return std::nullopt;
}

QString countsText(const LineCounts& counts)
{
    return QStringLiteral(" +") + QString::number(counts.added) + QStringLiteral(" \u2212")
        + QString::number(counts.removed);
}

} // namespace

// The agent's events, handled with the run's working state at hand.
struct Mission::OutputEvents {
    static void handleSystemEvent(Mission& mission, const QJsonObject& event)
    {
        const QJsonValue model = event.value(u"model");
        if (model.isString())
            mission.addLine(QStringLiteral("model ") + model.toString(), Mission::Line::Kind::info);
        if (event.value(u"subtype").toString() != u"init" || mission.m_run.sawInit)
            return;
        mission.m_run.sawInit = true;
        // Agents before this version reported each run's cost on its own rather than the session's total.
        const QJsonValue version = event.value(u"claude_code_version");
        if (version.isString() && compareNumerically(version.toString(), u"2.1.277") < 0)
            mission.m_reportedCost = 0;
    }

    static void handleToolUse(Mission& mission, const QJsonObject& item)
    {
        const QJsonValue nameValue = item.value(u"name");
        const QString name = nameValue.isString() ? nameValue.toString() : QStringLiteral("tool");
        const QJsonObject input = item.value(u"input").toObject();

        if (mission.planning() && name == u"Write") {
            const QJsonValue path = input.value(u"file_path");
            const QJsonValue content = input.value(u"content");
            if (path.isString() && path.toString().contains(u"/.claude/plans/") && content.isString()) {
                mission.m_run.planFile = content.toString();
                mission.addLine(QStringLiteral("wrote the plan"), Mission::Line::Kind::step);
                return;
            }
        }

        const QJsonValue id = item.value(u"id");
        if (id.isString())
            mission.m_run.tools.insert(id.toString(), name);

        QString text = name.toLower();
        if (const std::optional<QString> detail = stepDetail(input))
            text += u' ' + mission.relativePath(*detail);
        std::optional<QString> summary = stepSummary(name, input);
        if (const std::optional<LineCounts> counts = editLineCounts(name, input)) {
            text += countsText(*counts);
            if (summary)
                *summary += countsText(*counts);
        }
        mission.addLine(text, Mission::Line::Kind::step, summary);
    }

    static void handleAssistantEvent(Mission& mission, const QJsonObject& event)
    {
        const QJsonArray content = contentOf(event);
        for (const QJsonValue& value : content) {
            const QJsonObject item = value.toObject();
            const QString type = item.value(u"type").toString();
            if (type == u"text") {
                const QString text = item.value(u"text").toString();
                if (!text.isEmpty()) {
                    mission.m_run.said.append(text);
                    mission.addLine(text, Mission::Line::Kind::agent);
                }
            } else if (type == u"tool_use") {
                handleToolUse(mission, item);
            }
        }
    }

    static void handleUserEvent(Mission& mission, const QJsonObject& event)
    {
        const QJsonValue message = event.value(u"message");
        if (!message.isObject())
            return;
        const QJsonValue content = message.toObject().value(u"content");
        const QJsonArray items = content.toArray();
        bool echo = content.isString();
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            const QString type = item.value(u"type").toString();
            if (type == u"text")
                echo = true;
            const QJsonValue toolUseId = item.value(u"tool_use_id");
            if (type != u"tool_result" || !toolUseId.isString())
                continue;
            // Results of other tools, and of calls never seen, only close their call.
            if (mission.m_run.tools.take(toolUseId.toString()) != u"Bash")
                continue;
            const QJsonValue flag = item.value(u"is_error");
            const bool isError = flag.isBool() && flag.toBool();
            const QJsonValue result = item.value(u"content");
            const QString output = result.isString() ? result.toString()
                : result.isArray()                   ? contentTexts(result.toArray()).join(u'\n')
                                                     : QString();
            if (const std::optional<ResultLine> shown = toolResultLine(output, isError))
                mission.addLine(shown->text, shown->isError ? Mission::Line::Kind::outputError : Mission::Line::Kind::output);
        }
        if (!echo)
            return;
        ++mission.m_run.taken;
        // The first echo of a run is the prompt itself.
        if (mission.m_run.taken >= 2)
            mission.addLine(mission.agent().name + QStringLiteral(" read your message"), Mission::Line::Kind::info);
    }

    static void handleResultEvent(Mission& mission, const QJsonObject& event)
    {
        if (mission.m_run.taken >= mission.m_run.sent)
            mission.closeInput();
        if (const QJsonValue failed = event.value(u"is_error"); failed.isBool() && failed.toBool()) {
            const QJsonValue result = event.value(u"result");
            mission.addLine(result.isString() ? result.toString() : QStringLiteral("the agent reported an error"),
                    Mission::Line::Kind::error);
        }
        // Only an amount of money counts: a figure below zero would lower what the
        // mission spent and lift the next run's spending cap.
        const double figure = event.value(u"total_cost_usd").toDouble(-1);
        if (!std::isfinite(figure) || figure < 0)
            return;
        const double delta = costSince(mission.m_reportedCost, figure);
        mission.m_reportedCost = figure;
        mission.setCost(mission.cost() + delta);
        QString line = QStringLiteral("cost $") + QString::number(delta, 'f', 2);
        if (!mission.followUps().isEmpty())
            line += QStringLiteral(" \u00B7 $") + QString::number(mission.cost(), 'f', 2) + QStringLiteral(" in all");
        mission.addLine(line, Mission::Line::Kind::info);
    }
};

void Mission::handleOutputLines(const QStringList& lines)
{
    const QPointer<Mission> self(this);
    for (const QString& line : lines) {
        if (!self)
            return;
        handleClaudeLine(line);
    }
}

void Mission::handleErrorOutput(const QByteArray& chunk)
{
    const QString text = QString::fromUtf8(chunk).trimmed();
    if (!text.isEmpty())
        addLine(text, Line::Kind::error);
}

QString Mission::relativePath(const QString& path) const
{
    if (!m_worktree || m_worktree->isEmpty())
        return path;
    QString folder = *m_worktree;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (path.size() > folder.size() + 1 && path.startsWith(folder) && path.at(folder.size()) == u'/')
        return path.sliced(folder.size() + 1);
    return path;
}

void Mission::handleClaudeLine(const QString& rawLine)
{
    const QString line = trimBlanks(rawLine);
    if (line.isEmpty())
        return;
    std::optional<QJsonObject> event;
    if (m_agent.streamsJSON) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            event = document.object();
    }
    if (!event) {
        m_run.said.append(line);
        addLine(line, Line::Kind::agent);
        return;
    }

    const QString type = event->value(u"type").toString();
    if (type == u"system")
        OutputEvents::handleSystemEvent(*this, *event);
    else if (type == u"assistant")
        OutputEvents::handleAssistantEvent(*this, *event);
    else if (type == u"user")
        OutputEvents::handleUserEvent(*this, *event);
    else if (type == u"result")
        OutputEvents::handleResultEvent(*this, *event);
}
