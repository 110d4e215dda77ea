/*
 * Cuts a question's part out of a mission log and finds the agent's closing words in it by
 * scanning from the back.
 */
#include "agenthelp/code_answer.h"

#include <QStringList>

QList<MissionLine> linesSince(const QList<MissionLine>& log, qsizetype logStart)
{
    if (logStart >= log.size())
        return {};
    return log.mid(std::max<qsizetype>(0, logStart));
}

std::optional<QString> answerText(const QList<MissionLine>& lines)
{
    // With kinds agent, step, agent, agent, step, `end` stops at 4 and `begin` at 2, so the two
    // middle agent lines are joined.
    qsizetype end = lines.size();
    while (end > 0 && lines[end - 1].kind != MissionLine::Kind::agent)
        --end;
    if (end == 0)
        return std::nullopt;
    qsizetype begin = end - 1;
    while (begin > 0 && lines[begin - 1].kind == MissionLine::Kind::agent)
        --begin;
    QStringList said;
    for (qsizetype i = begin; i < end; ++i)
        said.append(lines[i].text);
    return said.join(QStringLiteral("\n\n"));
}
