/*
 * Goes through an answer line by line, sorting each into kept text or a next step. Both trimming
 * functions share trimmedWhere() and differ only in which characters they remove.
 */
#include "changes/review/parse_next_step.h"

namespace {

// `text` without the characters `trimmed` picks at either end.
template <class Pick>
QString trimmedWhere(const QString& text, Pick trimmed)
{
    // `start` never passes `end`, so a text made up only of trimmed characters gives an empty
    // string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmed(text.at(start)))
        ++start;
    while (end > start && trimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimmedExactly(const QString& text, QStringView set)
{
    return trimmedWhere(text, [set](QChar c) { return set.contains(c); });
}

}

QString trimmedOf(const QString& text, QStringView marks)
{
    return trimmedWhere(text, [marks](QChar c) { return c.isSpace() || marks.contains(c); });
}

NextStepSplit parseNextStep(const QString& answer)
{
    NextStepSplit split;
    QStringList kept;
    for (const QString& line : answer.split(u'\n')) {
        // Blanks first, then the marks: "* next:" is a list item, not a step.
        const QString bare = trimmedExactly(trimmedExactly(line, u" \t"), u"`*_");
        if (!bare.startsWith(QStringLiteral("next:"), Qt::CaseInsensitive)) {
            kept.append(line);
            continue;
        }
        // "**next: run the tests.**" has lost its stars by now; this drops the blank and the full
        // stop, leaving "run the tests".
        QString step = trimmedExactly(bare.mid(5), u" \t`*_.");
        // Empty and surplus "next:" lines are dropped altogether: they become no step and don't
        // return to the text.
        if (step.isEmpty() || split.steps.size() >= 2)
            continue;
        // The check above guarantees a first character.
        step[0] = step.at(0).toUpper();
        split.steps.append(step);
    }
    split.text = kept.join(u'\n').trimmed();
    return split;
}
