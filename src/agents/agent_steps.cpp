/*
 * Turns an agent's tool calls and their output into the short texts a log shows. One path starts
 * from a tool's name and its JSON input and gives a plain-words summary or counts of lines added
 * and removed; the other starts from raw output and picks one line to show. Input is read
 * leniently: a value of the wrong JSON kind leads to a fallback text, a zero count or no result.
 * No state is kept between calls, so they can come in any order.
 */
#include "agents/agent_steps.h"

#include "core/text_cutting.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A carriage return counts as a break by itself, so "10%\r20%" is two lines; "\r\n" gives an extra
// empty piece, which toolResultLine drops.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Case matters except for "error" at the very start: "Error 2" and "main.c:3: error: x" match,
// while "Build Error: x" does not.
bool looksLikeFailure(const QString& line)
{
    return line.startsWith(u"FAIL") || line.startsWith(u"--- FAIL") || line.toLower().startsWith(u"error")
        || line.contains(u"error:") || line.startsWith(u"\u2717") || line.startsWith(u"\u2715");
}

// Both literals are read as Latin-1, one character per byte, so they must stay within that set.
QString fileSummary(const char* verb, const char* fallback, const QJsonObject& input)
{
    if (const std::optional<QString> name = inputFileName(QStringLiteral("file_path"), input))
        return QLatin1String(verb) + u' ' + *name;
    return QLatin1String(fallback);
}

// With allowEmpty, an empty description gives an empty summary instead of the fallback.
QString describedOr(const QJsonValue& description, bool allowEmpty, const char* fallback)
{
    if (description.isString() && (allowEmpty || !description.toString().isEmpty()))
        return sentenceCase(description.toString());
    return QLatin1String(fallback);
}

} // namespace

std::optional<QString> stepSummary(const QString& toolName, const QJsonObject& input)
{
    if (toolName == u"Bash")
        return describedOr(input.value(u"description"), false, "Ran a command");
    if (toolName == u"Read")
        return fileSummary("Read", "Read a file", input);
    if (toolName == u"Edit" || toolName == u"MultiEdit")
        return fileSummary("Changed", "Changed a file", input);
    if (toolName == u"Write")
        return fileSummary("Wrote", "Wrote a file", input);
    if (toolName == u"Grep") {
        const QJsonValue pattern = input.value(u"pattern");
        return pattern.isString() ? searchSummary(pattern.toString()) : QStringLiteral("Searched the code");
    }
    if (toolName == u"Glob" || toolName == u"LS")
        return QStringLiteral("Looked through the files");
    if (toolName == u"WebFetch" || toolName == u"WebSearch")
        return QStringLiteral("Looked something up online");
    if (toolName == u"Task" || toolName == u"Agent")
        return describedOr(input.value(u"description"), true, "Asked a helper");
    if (toolName == u"TodoWrite")
        return QStringLiteral("Made a list of steps");
    return std::nullopt;
}

std::optional<LineCounts> editLineCounts(const QString& toolName, const QJsonObject& input)
{
    // Whole texts are counted, not their difference: replacing "a" with "a\nb" gives 2 added and 1
    // removed.
    if (toolName == u"Edit")
        return LineCounts{lineCount(input.value(u"new_string")), lineCount(input.value(u"old_string"))};
    if (toolName == u"Write")
        return LineCounts{lineCount(input.value(u"content")), 0};
    if (toolName != u"MultiEdit")
        return std::nullopt;
    LineCounts sum;
    const QJsonArray edits = input.value(u"edits").toArray();
    // A list holding anything but objects is not a list of edits at all.
    for (const QJsonValue& edit : edits) {
        // The whole list is checked before anything is summed, so one stray item gives 0 and 0,
        // not a partial sum.
        if (!edit.isObject())
            return LineCounts{};
    }
    for (const QJsonValue& edit : edits) {
        const QJsonObject object = edit.toObject();
        sum.added += lineCount(object.value(u"new_string"));
        sum.removed += lineCount(object.value(u"old_string"));
    }
    return sum;
}

std::optional<ResultLine> toolResultLine(const QString& output, bool isError)
{
    QStringList lines;
    qsizetype start = 0;
    // The index runs one past the last character so that the end of the output closes the final
    // line: "a\nb" closes "a" at 1 and "b" at 3.
    for (qsizetype i = 0; i <= output.size(); ++i) {
        if (i < output.size() && !isLineBreak(output.at(i)))
            continue;
        QString line = trimBlanks(output.sliced(start, i - start));
        if (!line.isEmpty())
            lines.append(line);
        start = i + 1;
    }
    if (lines.isEmpty())
        return std::nullopt;

    ResultLine picked;
    // This search comes before the flag is looked at, so a failure line shows as an error even
    // when the result was not flagged.
    const auto failure = std::find_if(lines.cbegin(), lines.cend(), looksLikeFailure);
    if (failure != lines.cend())
        picked = {*failure, true};
    else if (isError)
        picked = {lines.first(), true};
    else
        picked = {lines.last(), false};
    // Cutting comes after the choice, so a failure mark far along a long line still counts.
    picked.text = cutToCharacters(picked.text, 180, 179);
    return picked;
}

std::optional<QString> inputFileName(const QString& key, const QJsonObject& input)
{
    const QJsonValue value = input.value(key);
    if (!value.isString())
        return std::nullopt;
    QString path = value.toString();
    // "/src/app/" becomes "/src/app" and so yields "app"; the size check keeps a lone "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString name = path.sliced(path.lastIndexOf(u'/') + 1);
    // Only "" and "/" get here: the first gives nothing, the second is returned as it is.
    if (name.isEmpty())
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    return name;
}

QString sentenceCase(const QString& text)
{
    QString trimmed = text.trimmed();
    qsizetype from = 0;
    qsizetype to = trimmed.size();
    while (from < to && trimmed.at(from) == u'.')
        ++from;
    while (to > from && trimmed.at(to - 1) == u'.')
        --to;
    trimmed = trimmed.sliced(from, to - from);
    // Text made only of full stops ends here; the steps below need a first character.
    if (trimmed.isEmpty())
        return trimmed;
    // The first character may span several code units, such as a letter with a combining accent,
    // and upper-casing may lengthen it.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype firstEnd = characters.toNextBoundary();
    return trimmed.first(firstEnd).toUpper() + trimmed.sliced(firstEnd);
}

QString searchSummary(const QString& pattern)
{
    return QStringLiteral("Searched for \u201C") + cutToCharacters(pattern, 40, 40) + u'\u201D';
}

int lineCount(const QJsonValue& value)
{
    if (!value.isString())
        return 0;
    const QString text = value.toString();
    // Empty text is singled out because the sum would otherwise count it as one line.
    return text.isEmpty() ? 0 : int(text.count(u'\n')) + 1;
}

QStringList contentTexts(const QJsonArray& content)
{
    QStringList texts;
    for (const QJsonValue& item : content) {
        const QJsonValue text = item.toObject().value(u"text");
        if (text.isString())
            texts.append(text.toString());
    }
    return texts;
}
