#include "agents/agent_stream_decoder.h"

#include "agents/agent_steps.h"
#include "agents/costs_from_log.h"
#include "core/text_cutting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using Kind = MissionLine::Kind;

// Agents add keys and kinds over time, so each value's kind is checked where
// it is used and a wrong one reads as absent. A key with underscores is also
// read in the spelling of a stored field ("is_error" or "isError"), as the
// JSON codec's records read keys.
QJsonValue valueAt(const QJsonObject& object, const char* key, const char* fieldName)
{
    auto it = object.constFind(QLatin1StringView(key));
    if (it == object.constEnd())
        it = object.constFind(QLatin1StringView(fieldName));
    return it == object.constEnd() ? QJsonValue(QJsonValue::Undefined) : it.value();
}

std::optional<QString> textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

bool isTrue(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView withoutSpacesAndTabs(QByteArrayView line)
{
    while (!line.isEmpty() && isSpaceOrTab(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isSpaceOrTab(line.back()))
        line.chop(1);
    return line;
}

// The event of a line that is one JSON object; nothing for any other line.
std::optional<QJsonObject> eventOf(QByteArrayView line)
{
    // Plain text is never handed to the parser.
    if (!line.startsWith('{'))
        return std::nullopt;
    QJsonParseError error;
    // The parser copies what it keeps, so it reads the line where it lies.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.object();
}

std::optional<QString> typeOf(const QJsonObject& object)
{
    return textOf(object.value(u"type"));
}

// Items that are not objects are nobody's content and are left out.
template <class Visit>
void forEachItem(const QJsonValue& content, Visit visit)
{
    const QJsonArray items = content.toArray();
    for (const QJsonValueConstRef value : items) {
        if (value.isObject())
            visit(value.toObject());
    }
}

QJsonValue messageContent(const QJsonValue& message)
{
    return message.toObject().value(u"content");
}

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

// One line's decoding, with what it reads and what it writes at hand.
struct Decoding {
    const AgentStreamContext& context;
    AgentStreamState& state;
    AgentStreamOutput out;

    void log(QString text, Kind kind, std::optional<QString> plain = std::nullopt)
    {
        out.lines.append({std::move(text), kind, std::move(plain)});
    }

    void say(const QString& text)
    {
        out.said.append(text);
        log(text, Kind::agent);
    }

    void system(const QJsonObject& object)
    {
        if (const std::optional<QString> model = textOf(object.value(u"model")))
            log(QStringLiteral("model ") + *model, Kind::info);
        if (textOf(object.value(u"subtype")) != u"init" || state.sawInit)
            return;
        state.sawInit = true;
        // Agents before this version reported each run's cost on its own rather than the session's total.
        const std::optional<QString> version = textOf(valueAt(object, "claude_code_version", "claudeCodeVersion"));
        if (version && compareNumerically(*version, u"2.1.277") < 0)
            out.reportedCost = 0;
    }

    void toolUse(const QJsonObject& object)
    {
        const QString name = textOf(object.value(u"name")).value_or(QStringLiteral("tool"));
        const QJsonObject input = object.value(u"input").toObject();

        if (context.planning && name == u"Write") {
            const QJsonValue path = input.value(u"file_path");
            const QJsonValue content = input.value(u"content");
            if (path.isString() && path.toString().contains(u"/.claude/plans/") && content.isString()) {
                out.planFile = content.toString();
                log(QStringLiteral("wrote the plan"), Kind::step);
                return;
            }
        }

        if (const std::optional<QString> id = textOf(object.value(u"id")))
            state.tools.insert(*id, name);

        const std::optional<QString> detail = stepDetail(input);
        const QString shown = detail ? pathBelow(context.worktree, *detail) : QString();
        const std::optional<LineCounts> counts = editLineCounts(name, input);
        const QString counted = counts ? countsText(*counts) : QString();
        std::optional<QString> summary = stepSummary(name, input);
        if (summary)
            *summary += counted;
        // Sized once and lower-cased in place: every tool call logs a step.
        QString text;
        text.reserve(name.size() + 1 + shown.size() + counted.size());
        text += name;
        text = std::move(text).toLower();
        if (detail) {
            text += u' ';
            text += shown;
        }
        text += counted;
        log(std::move(text), Kind::step, std::move(summary));
    }

    void assistant(const QJsonObject& object)
    {
        forEachItem(messageContent(object.value(u"message")), [this](const QJsonObject& item) {
            const std::optional<QString> type = typeOf(item);
            if (type == u"text") {
                const QString text = textOf(item.value(u"text")).value_or(QString());
                if (!text.isEmpty())
                    say(text);
            } else if (type == u"tool_use") {
                toolUse(item);
            }
        });
    }

    void toolResult(const QJsonObject& item)
    {
        const std::optional<QString> toolUseId = textOf(valueAt(item, "tool_use_id", "toolUseId"));
        if (!toolUseId)
            return;
        // Results of other tools, and of calls never seen, only close their call.
        if (state.tools.take(*toolUseId) != u"Bash")
            return;
        const QJsonValue result = item.value(u"content");
        const QString output = result.isString() ? result.toString()
            : result.isArray()                   ? contentTexts(result.toArray()).join(u'\n')
                                                 : QString();
        const bool flagged = isTrue(valueAt(item, "is_error", "isError"));
        if (const std::optional<ResultLine> shown = toolResultLine(output, flagged))
            log(shown->text, shown->isError ? Kind::outputError : Kind::output);
    }

    void user(const QJsonObject& object)
    {
        const QJsonValue message = object.value(u"message");
        if (!message.isObject())
            return;
        const QJsonValue content = messageContent(message);
        bool echo = content.isString();
        forEachItem(content, [this, &echo](const QJsonObject& item) {
            const std::optional<QString> type = typeOf(item);
            if (type == u"text")
                echo = true;
            if (type == u"tool_result")
                toolResult(item);
        });
        if (!echo)
            return;
        ++state.taken;
        // The first echo of a run is the prompt itself.
        if (state.taken >= 2)
            log(context.agentName + QStringLiteral(" read your message"), Kind::info);
    }

    void result(const QJsonObject& object)
    {
        out.closeInput = state.taken >= context.sent;
        if (isTrue(valueAt(object, "is_error", "isError")))
            log(textOf(object.value(u"result")).value_or(QStringLiteral("the agent reported an error")), Kind::error);
        // Only an amount of money counts: a figure below zero would lower what the
        // mission spent and lift the next run's spending cap.
        const double figure = valueAt(object, "total_cost_usd", "totalCostUsd").toDouble(-1);
        if (!std::isfinite(figure) || figure < 0)
            return;
        out.spent = costSince(context.reportedCost, figure);
        out.reportedCost = figure;
        QString line = QStringLiteral("cost $") + QString::number(out.spent, 'f', 2);
        if (context.hasFollowUps)
            line += QStringLiteral(" \u00B7 $") + QString::number(context.cost + out.spent, 'f', 2)
                + QStringLiteral(" in all");
        log(line, Kind::info);
    }
};

} // namespace

AgentStreamOutput decodeAgentLine(QByteArrayView line, const AgentStreamContext& context, AgentStreamState& state)
{
    Decoding decoding {context, state, {}};
    const QByteArrayView bare = withoutSpacesAndTabs(line);
    std::optional<QJsonObject> event = context.streamsJSON ? eventOf(bare) : std::nullopt;
    if (!event) {
        const QString text = trimBlanks(QString::fromUtf8(line));
        if (text.isEmpty())
            return std::move(decoding.out);
        // Wide blanks around an event (a no-break space) are trimmed as in text.
        const bool wideBlanks = !bare.isEmpty() && (uchar(bare.front()) >= 0x80 || uchar(bare.back()) >= 0x80);
        if (context.streamsJSON && wideBlanks)
            event = eventOf(text.toUtf8());
        if (!event) {
            decoding.say(text);
            return std::move(decoding.out);
        }
    }
    const std::optional<QString> type = typeOf(*event);
    if (type == u"system")
        decoding.system(*event);
    else if (type == u"assistant")
        decoding.assistant(*event);
    else if (type == u"user")
        decoding.user(*event);
    else if (type == u"result")
        decoding.result(*event);
    return std::move(decoding.out);
}

QString pathBelow(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return path;
    QStringView base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    if (path.size() > base.size() + 1 && path.startsWith(base) && path.at(base.size()) == u'/')
        return path.sliced(base.size() + 1);
    return path;
}
