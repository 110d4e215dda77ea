/*
 * Walks the answer line by line, flipping a flag at each fence, and looks for references only in
 * what is left of an unfenced line once its code spans are gone; the limit is applied after the
 * whole text is read.
 */
#include "agenthelp/issue_numbers.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype mostNumbers = 6;

// Whether the line opens or closes a fence: "```" after any spaces and tabs.
bool isFence(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    return line.mid(start).startsWith(QStringLiteral("```"));
}

}

QList<qint64> issueNumbersIn(const QString& text)
{
    static const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
    // The word boundary rejects a longer number whole: "#12345678" gives nothing rather than its
    // first seven digits, and "#12ab" gives nothing either.
    static const QRegularExpression reference(QStringLiteral("(?:^|[\\s(\\[])#(\\d{1,7})\\b"));
    QList<qint64> numbers;
    bool fenced = false;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (isFence(line)) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        const QString bare = line.toString().remove(codeSpan);
        for (const QRegularExpressionMatch& match : reference.globalMatch(bare)) {
            bool parsed = false;
            const qint64 number = match.captured(1).toLongLong(&parsed);
            if (parsed && !numbers.contains(number))
                numbers.append(number);
        }
    }
    return numbers.mid(0, mostNumbers);
}
