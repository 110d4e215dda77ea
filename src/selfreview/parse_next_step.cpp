/*
 * Splits an answer into its text and at most two next steps, taken from lines that begin with
 * "next:" once surrounding markup is trimmed.
 */
#include "selfreview/parse_next_step.h"

QString trimmedOf(const QString& text, QStringView marks)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto trimmed = [marks](QChar c) { return c.isSpace() || marks.contains(c); };
    while (start < end && trimmed(text.at(start)))
        ++start;
    while (end > start && trimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

NextStepSplit parseNextStep(const QString& answer)
{
    NextStepSplit split;
    QStringList kept;
    for (const QString& line : answer.split(u'\n')) {
        const QString bare = trimmedOf(line, u"`*_");
        if (!bare.startsWith(QStringLiteral("next:"), Qt::CaseInsensitive)) {
            kept.append(line);
            continue;
        }
        // 5 is the length of "next:", so "**Next: `add tests`.**" gives "add tests", then "Add
        // tests".
        QString step = trimmedOf(bare.mid(5), u"`*_. ");
        // An empty or third step is dropped from the text too.
        if (step.isEmpty() || split.steps.size() >= 2)
            continue;
        step[0] = step.at(0).toUpper();
        split.steps.append(step);
    }
    split.text = kept.join(u'\n').trimmed();
    return split;
}
