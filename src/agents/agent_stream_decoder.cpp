#include "agents/agent_stream_decoder.h"

#include "agents/agent_steps.h"
#include "agents/costs_from_log.h"
#include "core/text_cutting.h"
#include "github/json_codec.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

using Kind = MissionLine::Kind;

// The records read of events and of their content items. Agents add keys and
// kinds over time, so each value's kind is checked where it is used and a
// wrong one reads as absent. A record per kind keeps the lookups to the keys
// that kind has.
using Value = std::optional<QJsonValue>;

struct Typed {
    Value type;
    static constexpr auto jsonFields() { return std::tuple {jsonField<"type">(&Typed::type)}; }
};

struct SystemEvent {
    Value subtype;
    Value model;
    Value claudeCodeVersion;
    static constexpr auto jsonFields()
    {
        return std::tuple {jsonField<"subtype">(&SystemEvent::subtype), jsonField<"model">(&SystemEvent::model),
            jsonField<"claudeCodeVersion">(&SystemEvent::claudeCodeVersion)};
    }
};

struct MessageEvent {
    Value message;
    static constexpr auto jsonFields() { return std::tuple {jsonField<"message">(&MessageEvent::message)}; }
};

struct ResultEvent {
    Value isError;
    Value result;
    Value totalCostUsd;
    static constexpr auto jsonFields()
    {
        return std::tuple {jsonField<"isError">(&ResultEvent::isError), jsonField<"result">(&ResultEvent::result),
            jsonField<"totalCostUsd">(&ResultEvent::totalCostUsd)};
    }
};

struct TextItem {
    Value text;
    static constexpr auto jsonFields() { return std::tuple {jsonField<"text">(&TextItem::text)}; }
};

struct ToolUseItem {
    Value id;
    Value name;
    Value input;
    static constexpr auto jsonFields()
    {
        return std::tuple {jsonField<"id">(&ToolUseItem::id), jsonField<"name">(&ToolUseItem::name),
            jsonField<"input">(&ToolUseItem::input)};
    }
};

struct ToolResultItem {
    Value toolUseId;
    Value isError;
    Value content;
    static constexpr auto jsonFields()
    {
        return std::tuple {jsonField<"toolUseId">(&ToolResultItem::toolUseId),
            jsonField<"isError">(&ToolResultItem::isError), jsonField<"content">(&ToolResultItem::content)};
    }
};

// Every field is optional, so reading an object never fails.
template <JsonRecord T>
T read(const QJsonObject& object)
{
    return decodeJsonValue<T>(object);
}

std::optional<QString> textOf(const std::optional<QJsonValue>& value)
{
    if (value && value->isString())
        return value->toString();
    return std::nullopt;
}

bool isTrue(const std::optional<QJsonValue>& value)
{
    return value && value->isBool() && value->toBool();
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
    try {
        return decodeJson<QJsonObject>(line.toByteArray());
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

std::optional<QString> typeOf(const QJsonObject& object)
{
    return textOf(read<Typed>(object).type);
}

// Items that are not objects are nobody's content and are left out.
QList<QJsonObject> contentOf(const QJsonValue& content)
{
    QList<QJsonObject> items;
    for (const QJsonValueConstRef value : content.toArray()) {
        if (value.isObject())
            items.append(value.toObject());
    }
    return items;
}

QJsonValue messageContent(const Value& message)
{
    return message ? message->toObject().value(u"content") : QJsonValue();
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
        const SystemEvent event = read<SystemEvent>(object);
        if (const std::optional<QString> model = textOf(event.model))
            log(QStringLiteral("model ") + *model, Kind::info);
        if (textOf(event.subtype) != u"init" || state.sawInit)
            return;
        state.sawInit = true;
        // Agents before this version reported each run's cost on its own rather than the session's total.
        const std::optional<QString> version = textOf(event.claudeCodeVersion);
        if (version && compareNumerically(*version, u"2.1.277") < 0)
            out.reportedCost = 0;
    }

    void toolUse(const QJsonObject& object)
    {
        const ToolUseItem item = read<ToolUseItem>(object);
        const QString name = textOf(item.name).value_or(QStringLiteral("tool"));
        const QJsonObject input = item.input ? item.input->toObject() : QJsonObject();

        if (context.planning && name == u"Write") {
            const QJsonValue path = input.value(u"file_path");
            const QJsonValue content = input.value(u"content");
            if (path.isString() && path.toString().contains(u"/.claude/plans/") && content.isString()) {
                out.planFile = content.toString();
                log(QStringLiteral("wrote the plan"), Kind::step);
                return;
            }
        }

        if (const std::optional<QString> id = textOf(item.id))
            state.tools.insert(*id, name);

        QString text = name.toLower();
        if (const std::optional<QString> detail = stepDetail(input))
            text += u' ' + pathBelow(context.worktree, *detail);
        std::optional<QString> summary = stepSummary(name, input);
        if (const std::optional<LineCounts> counts = editLineCounts(name, input)) {
            text += countsText(*counts);
            if (summary)
                *summary += countsText(*counts);
        }
        log(text, Kind::step, summary);
    }

    void assistant(const QJsonObject& object)
    {
        for (const QJsonObject& item : contentOf(messageContent(read<MessageEvent>(object).message))) {
            const std::optional<QString> type = typeOf(item);
            if (type == u"text") {
                const QString text = textOf(read<TextItem>(item).text).value_or(QString());
                if (!text.isEmpty())
                    say(text);
            } else if (type == u"tool_use") {
                toolUse(item);
            }
        }
    }

    void user(const QJsonObject& object)
    {
        const Value message = read<MessageEvent>(object).message;
        if (!message || !message->isObject())
            return;
        const QJsonValue content = messageContent(message);
        bool echo = content.isString();
        for (const QJsonObject& entry : contentOf(content)) {
            const std::optional<QString> type = typeOf(entry);
            if (type == u"text")
                echo = true;
            if (type != u"tool_result")
                continue;
            const ToolResultItem item = read<ToolResultItem>(entry);
            const std::optional<QString> toolUseId = textOf(item.toolUseId);
            if (!toolUseId)
                continue;
            // Results of other tools, and of calls never seen, only close their call.
            if (state.tools.take(*toolUseId) != u"Bash")
                continue;
            const QJsonValue result = item.content.value_or(QJsonValue());
            const QString output = result.isString() ? result.toString()
                : result.isArray()                   ? contentTexts(result.toArray()).join(u'\n')
                                                     : QString();
            if (const std::optional<ResultLine> shown = toolResultLine(output, isTrue(item.isError)))
                log(shown->text, shown->isError ? Kind::outputError : Kind::output);
        }
        if (!echo)
            return;
        ++state.taken;
        // The first echo of a run is the prompt itself.
        if (state.taken >= 2)
            log(context.agentName + QStringLiteral(" read your message"), Kind::info);
    }

    void result(const QJsonObject& object)
    {
        const ResultEvent event = read<ResultEvent>(object);
        out.closeInput = state.taken >= context.sent;
        if (isTrue(event.isError))
            log(textOf(event.result).value_or(QStringLiteral("the agent reported an error")), Kind::error);
        // Only an amount of money counts: a figure below zero would lower what the
        // mission spent and lift the next run's spending cap.
        const double figure = event.totalCostUsd ? event.totalCostUsd->toDouble(-1) : -1;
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
