/*
 * Finds the manual trigger in a workflow file's text and reads the inputs under it line by line,
 * with indentation alone deciding where a block ends. workflowDispatch cuts the text at the
 * trigger, walks to the inputs line and hands the lines after it to workflowInputs. That function
 * moves one cursor over the lines and lends it by reference to the helpers that read multi-line
 * values and option lists, so it goes on exactly where a helper stopped. No state is kept between
 * calls.
 */
#include "workflows/workflow_file_reader.h"

#include "core/text_cutting.h"

namespace {

const QString triggerWord = QStringLiteral("workflow_dispatch");

// Spaces only: a line that starts with a tab has indent 0.
int indentOf(const QString& line)
{
    int count = 0;
    while (count < line.size() && line.at(count) == u' ')
        ++count;
    return count;
}

// Blank and comment lines say nothing by their indent, so the readers test this before they
// compare indents; otherwise a comment at the left edge would end a block early.
bool skipped(const QString& line)
{
    const QString trimmed = trimBlanks(line);
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// A file saved with CR LF line breaks reads like one with LF alone.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool isBlockIndicator(const QString& value)
{
    return value == u"|" || value == u">" || value == u"|-" || value == u">-";
}

// Hands `visit` each line deeper than `keyIndent` from the cursor on, trimmed,
// passing over blank and comment lines at any depth; the cursor ends on the
// first shallower line or after the last.
template <class Visit>
void readDeeperLines(const QStringList& lines, qsizetype& cursor, int keyIndent, Visit visit)
{
    for (; cursor < lines.size(); ++cursor) {
        const QString& line = lines.at(cursor);
        if (skipped(line))
            continue;
        // The cursor stays on this line, which belongs to the caller's block or to one further
        // out, so the caller still gets to read it.
        if (indentOf(line) <= keyIndent)
            break;
        visit(trimBlanks(line));
    }
}

// Literal and folded blocks alike: line breaks become single spaces.
QString blockValue(const QStringList& lines, qsizetype& cursor, int keyIndent)
{
    QStringList pieces;
    readDeeperLines(lines, cursor, keyIndent, [&pieces](const QString& trimmed) { pieces.append(trimmed); });
    return pieces.join(u' ');
}

// Takes a list written on one line: "[a, 'b', ]" gives a and b.
QStringList bracketOptions(const QString& value)
{
    // The closing bracket is assumed: the last character goes whatever it is.
    const QString inside = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
    QStringList options;
    for (const QString& piece : inside.split(u',', Qt::SkipEmptyParts)) {
        const QString option = stripQuotes(piece);
        // Tested again after trimming: the piece after a trailing comma can be a single space,
        // which SkipEmptyParts keeps.
        if (!option.isEmpty())
            options.append(option);
    }
    return options;
}

QStringList itemOptions(const QStringList& lines, qsizetype& cursor, int keyIndent)
{
    QStringList options;
    readDeeperLines(lines, cursor, keyIndent, [&options](const QString& trimmed) {
        // Deeper lines that aren't items are passed over. For "- 'a' # note", mid(2) drops the
        // dash and its space, and scalarValue then leaves a.
        if (trimmed.startsWith(QStringLiteral("- ")))
            options.append(stripQuotes(scalarValue(trimmed.mid(2))));
    });
    return options;
}

// Keys other than these four change nothing. An empty description becomes an absent one, while an
// empty default stays present, because the form starts an input at its default even when that is
// empty.
void applyKey(WorkflowInput& input, const QString& key, const QString& value)
{
    if (key == u"description")
        input.description = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    else if (key == u"required")
        input.required = value.toLower() == u"true";
    else if (key == u"type")
        input.type = value.toLower();
    else if (key == u"default")
        input.defaultValue = value;
}

}

QString stripQuotes(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    // A lone quote character is both first and last, so without the length test it would count as
    // a pair.
    if (trimmed.size() >= 2) {
        const QChar first = trimmed.front();
        if ((first == u'\'' || first == u'"') && trimmed.back() == first)
            return trimmed.mid(1, trimmed.size() - 2);
    }
    return trimmed;
}

QString scalarValue(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    if (!trimmed.isEmpty() && (trimmed.front() == u'\'' || trimmed.front() == u'"')) {
        // The search starts after the opening quote. This branch comes before the comment test so
        // that a "#" inside quotes survives: "'a # b' # c" gives "a # b". A quote that is never
        // closed falls through and is read as plain text.
        const qsizetype closing = trimmed.indexOf(trimmed.front(), 1);
        if (closing > 0)
            return trimmed.mid(1, closing - 1);
    }
    // The space is part of the mark, so "a#b" stays whole.
    const qsizetype comment = trimmed.indexOf(QStringLiteral(" #"));
    if (comment >= 0)
        return trimBlanks(trimmed.left(comment));
    return trimmed;
}

QList<WorkflowInput> workflowInputs(const QStringList& lines, int parentIndent)
{
    QList<WorkflowInput> inputs;
    std::optional<int> nameIndent;
    qsizetype cursor = 0;
    while (cursor < lines.size()) {
        const QString& line = lines.at(cursor);
        if (skipped(line)) {
            ++cursor;
            continue;
        }
        const int indent = indentOf(line);
        if (parentIndent >= indent)
            break;
        const QString content = trimBlanks(line);
        // The first line that counts sets the indent of all input names; deeper lines are then
        // keys of the input added last. With parentIndent 4, names may stand at 6 and their keys
        // at 8.
        if (!nameIndent)
            nameIndent = indent;
        const qsizetype colon = content.indexOf(u':');
        if (indent == *nameIndent && colon >= 0) {
            inputs.append(WorkflowInput{.name = stripQuotes(content.left(colon))});
            ++cursor;
            continue;
        }
        // There is no input yet to take the key, or no key at all.
        if (inputs.isEmpty() || colon < 0) {
            ++cursor;
            continue;
        }
        const QString key = trimBlanks(content.left(colon));
        const QString inlineValue = scalarValue(content.mid(colon + 1));
        const int keyIndent = indent;
        // Must come before the helpers run: they start at the cursor, and the key's own line isn't
        // deeper than keyIndent, so they would stop on it at once.
        ++cursor;
        QString value = inlineValue;
        // An empty value may continue on the deeper lines below. The options key is left out
        // because blockValue would use up the item lines that itemOptions needs.
        if (isBlockIndicator(inlineValue) || (inlineValue.isEmpty() && key != u"options"))
            value = blockValue(lines, cursor, keyIndent);
        WorkflowInput& input = inputs.last();
        if (key == u"options") {
            if (inlineValue.startsWith(u'['))
                input.options = bracketOptions(inlineValue);
            else
                input.options += itemOptions(lines, cursor, keyIndent);
        } else {
            applyKey(input, key, value);
        }
    }
    return inputs;
}

Dispatch workflowDispatch(const QString& fileText)
{
    const qsizetype at = fileText.indexOf(triggerWord);
    if (at < 0)
        return Dispatch::none();
    // On the first line lastIndexOf gives -1, so the line starts at 0.
    const qsizetype lineStart = fileText.lastIndexOf(u'\n', at) + 1;
    const int triggerIndent = indentOf(fileText.mid(lineStart, at - lineStart));

    // The rest of the trigger's own line is never read.
    const QStringList lines = splitLines(fileText.mid(at + triggerWord.size())).mid(1);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (skipped(line))
            continue;
        const int indent = indentOf(line);
        // The trigger's block ended before any inputs line.
        if (indent <= triggerIndent)
            return Dispatch::plain();
        if (trimBlanks(line).startsWith(QStringLiteral("inputs:"))) {
            QList<WorkflowInput> inputs = workflowInputs(lines.mid(index + 1), indent);
            // An inputs line with no input under it counts as a plain trigger, which keeps the
            // rule that withInputs has at least one.
            return inputs.isEmpty() ? Dispatch::plain() : Dispatch::withInputs(std::move(inputs));
        }
    }
    return Dispatch::plain();
}
