/*
 * Builds the two pieces of prompt text that code_asks.cpp joins to a question: the quoted
 * selection and the closing instructions.
 */
#include "agenthelp/code_prompt.h"

#include "records/line_span.h"

QString codeExcerpt(const QString& path, const LineSpan& lines, const QString& code)
{
    // A span whose ends are equal is worded as a single line; otherwise both ends are named, with
    // an en dash between them.
    const QString range = lines.lower == lines.upper
        ? QStringLiteral("line ") + QString::number(lines.lower)
        : QStringLiteral("lines ") + QString::number(lines.lower) + QChar(0x2013) + QString::number(lines.upper);
    // The line feed before the closing fence keeps it on its own line when the code does not end
    // in one.
    return QStringLiteral("About ") + path + QStringLiteral(", ") + range + QStringLiteral(":\n```\n") + code
        + QStringLiteral("\n```");
}

QString codeAskInstructions(const QString& repoFullName)
{
    return QStringLiteral("(Asked in Quillmore's Code view of ") + repoFullName
        + QStringLiteral(". Answer in plain words: the person may not use a terminal. "
                         "If you change code, keep the change small and say what it does. If there's an obvious "
                         "next step you could take, end with one line: `next: <that step, in under 7 words>`.)");
}
