#include "agents/agent_stream_decoder.h"

#include "agents/agent_steps.h"
#include "agents/costs_from_log.h"
#include "core/text_cutting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <cmath>
#include <string_view>

namespace {

using Kind = MissionLine::Kind;

// One value of a parsed event, or none. Agents add keys and kinds over time,
// so each value's kind is checked where it is used and a wrong one reads as
// absent. Valid until the next line is parsed.
class Json {
public:
    Json() = default;
    explicit Json(simdjson::dom::element element)
        : m_element(element)
    {
    }

    // A key with underscores is also read in the spelling of a stored field
    // ("is_error" or "isError"), as the JSON codec's records read keys.
    Json value(std::string_view key, std::string_view fieldName = {}) const
    {
        simdjson::dom::object object;
        if (!m_element || m_element->get_object().get(object))
            return {};
        simdjson::dom::element found;
        if (!object.at_key(key).get(found) || (!fieldName.empty() && !object.at_key(fieldName).get(found)))
            return Json(found);
        return {};
    }

    bool isObject() const { return m_element && m_element->is_object(); }
    bool isString() const { return m_element && m_element->is_string(); }

    std::optional<QString> text() const
    {
        std::string_view text;
        if (!m_element || m_element->get_string().get(text))
            return std::nullopt;
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    bool isTrue() const
    {
        bool value = false;
        return m_element && !m_element->get_bool().get(value) && value;
    }

    double number(double otherwise) const
    {
        double value = 0;
        if (!m_element || !m_element->is_number() || m_element->get_double().get(value))
            return otherwise;
        return value;
    }

    // Items that are not objects are nobody's content and are left out.
    template <class Visit>
    void forEachObject(Visit visit) const
    {
        simdjson::dom::array items;
        if (!m_element || m_element->get_array().get(items))
            return;
        for (const simdjson::dom::element item : items) {
            if (item.is_object())
                visit(Json(item));
        }
    }

    // What the step texts read, as Qt's JSON.
    QJsonValue toQt() const { return m_element ? toQt(*m_element) : QJsonValue(QJsonValue::Undefined); }

private:
    static QString string(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    static QJsonValue toQt(simdjson::dom::element element)
    {
        switch (element.type()) {
        case simdjson::dom::element_type::OBJECT: {
            QJsonObject object;
            for (const simdjson::dom::key_value_pair field : simdjson::dom::object(element))
                object.insert(string(field.key), toQt(field.value));
            return object;
        }
        case simdjson::dom::element_type::ARRAY: {
            QJsonArray array;
            for (const simdjson::dom::element item : simdjson::dom::array(element))
                array.append(toQt(item));
            return array;
        }
        case simdjson::dom::element_type::STRING:
            return string(std::string_view(element));
        case simdjson::dom::element_type::INT64:
            return qint64(int64_t(element));
        case simdjson::dom::element_type::UINT64:
            return double(uint64_t(element));
        case simdjson::dom::element_type::DOUBLE:
            return double(element);
        case simdjson::dom::element_type::BOOL:
            return bool(element);
        case simdjson::dom::element_type::NULL_VALUE:
            break;
        }
        return QJsonValue(QJsonValue::Null);
    }

    std::optional<simdjson::dom::element> m_element;
};

bool agentStreamDecoderIsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

QByteArrayView withoutSpacesAndTabs(QByteArrayView line)
{
    while (!line.isEmpty() && agentStreamDecoderIsSpaceOrTab(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && agentStreamDecoderIsSpaceOrTab(line.back()))
        line.chop(1);
    return line;
}

// The parser for a line of `size` bytes. Reused line after line, a parser
// keeps its buffers; a long line gets `own`, so that one large event doesn't
// hold its memory for the rest of the run.
simdjson::dom::parser& parserFor(qsizetype size, std::optional<simdjson::dom::parser>& own)
{
    constexpr qsizetype reusedUpTo = 1 << 20;
    thread_local simdjson::dom::parser reused;
    return size <= reusedUpTo ? reused : own.emplace();
}

// The event of a line that is one JSON object; nothing for any other line.
// The parse copies the line into a padded buffer of its own, so it reads the
// line where it lies; the event lives as long as the parser's next parse.
std::optional<Json> eventOf(QByteArrayView line, std::optional<simdjson::dom::parser>& own)
{
    // Plain text is never handed to the parser.
    if (!line.startsWith('{'))
        return std::nullopt;
    simdjson::dom::element event;
    if (parserFor(line.size(), own).parse(line.data(), size_t(line.size())).get(event) || !event.is_object())
        return std::nullopt;
    return Json(event);
}

std::optional<QString> typeOf(const Json& object) { return object.value("type").text(); }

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

    void system(const Json& object)
    {
        if (const std::optional<QString> model = object.value("model").text())
            log(QStringLiteral("model ") + *model, Kind::info);
        if (object.value("subtype").text() != u"init" || state.sawInit)
            return;
        state.sawInit = true;
        // Agents before this version reported each run's cost on its own rather than the session's total.
        const std::optional<QString> version = object.value("claude_code_version", "claudeCodeVersion").text();
        if (version && compareNumerically(*version, u"2.1.277") < 0)
            out.reportedCost = 0;
    }

    void toolUse(const Json& object)
    {
        const QString name = object.value("name").text().value_or(QStringLiteral("tool"));
        const QJsonObject input = object.value("input").toQt().toObject();

        if (context.planning && name == u"Write") {
            const QJsonValue path = input.value(u"file_path");
            const QJsonValue content = input.value(u"content");
            if (path.isString() && path.toString().contains(u"/.claude/plans/") && content.isString()) {
                out.planFile = content.toString();
                log(QStringLiteral("wrote the plan"), Kind::step);
                return;
            }
        }

        if (const std::optional<QString> id = object.value("id").text())
            state.tools.insert(*id, name);

        const std::optional<QString> detail = stepDetail(input);
        const QString shown = detail ? pathBelow(context.worktree, *detail) : QString();
        const std::optional<LineCounts> counts = editLineCounts(name, input);
        const QString counted = counts ? countsText(*counts) : QString();
        std::optional<QString> summary = stepSummary(name, input);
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

    void assistant(const Json& object)
    {
        object.value("message").value("content").forEachObject([this](const Json& item) {
            const std::optional<QString> type = typeOf(item);
            if (type == u"text") {
                const QString text = item.value("text").text().value_or(QString());
                if (!text.isEmpty())
                    say(text);
            } else if (type == u"tool_use") {
                toolUse(item);
            }
        });
    }

    void toolResult(const Json& item)
    {
        const std::optional<QString> toolUseId = item.value("tool_use_id", "toolUseId").text();
        if (!toolUseId)
            return;
        // Results of other tools, and of calls never seen, only close their call.
        if (state.tools.take(*toolUseId) != u"Bash")
            return;
        const QJsonValue result = item.value("content").toQt();
        const QString output = result.isString() ? result.toString()
            : result.isArray()                   ? contentTexts(result.toArray()).join(u'\n')
                                                 : QString();
        const bool flagged = item.value("is_error", "isError").isTrue();
        if (const std::optional<ResultLine> shown = toolResultLine(output, flagged))
            log(shown->text, shown->isError ? Kind::outputError : Kind::output);
    }

    void user(const Json& object)
    {
        const Json message = object.value("message");
        if (!message.isObject())
            return;
        const Json content = message.value("content");
        bool echo = content.isString();
        content.forEachObject([this, &echo](const Json& item) {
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

    void result(const Json& object)
    {
        out.closeInput = state.taken >= context.sent;
        if (object.value("is_error", "isError").isTrue())
            log(object.value("result").text().value_or(QStringLiteral("the agent reported an error")), Kind::error);
        // Only an amount of money counts: a figure below zero would lower what the
        // mission spent and lift the next run's spending cap.
        const double figure = object.value("total_cost_usd", "totalCostUsd").number(-1);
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
    Decoding decoding{context, state, {}};
    const QByteArrayView bare = withoutSpacesAndTabs(line);
    std::optional<simdjson::dom::parser> own;
    std::optional<Json> event = context.streamsJSON ? eventOf(bare, own) : std::nullopt;
    if (!event) {
        const QString text = trimBlanks(QString::fromUtf8(line));
        if (text.isEmpty())
            return std::move(decoding.out);
        // Wide blanks around an event (a no-break space) are trimmed as in text.
        const bool wideBlanks = !bare.isEmpty() && (uchar(bare.front()) >= 0x80 || uchar(bare.back()) >= 0x80);
        if (context.streamsJSON && wideBlanks)
            event = eventOf(text.toUtf8(), own);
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
