/*
 * Folds a mission's flat log into display rows, one run at a time, where a prompt line ends a run.
 * Each run is first searched for its agent's name, which carries over to later runs until another
 * turns up, and is then walked once while ordinary lines gather in a pending list. The free
 * function rows folds from scratch, while Fold keeps the rows of closed runs and redoes only what
 * follows them. Both go through settleRuns and then foldLastRun, which is why their results agree.
 */
#include "missions/mission_log.h"

namespace MissionLog {

namespace {

using Kind = MissionLine::Kind;

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString plural(qsizetype count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> firstAgentName(const QList<MissionLine>& run)
{
    for (const MissionLine& line : run) {
        if (std::optional<QString> name = runAgentName(line))
            return name;
    }
    return std::nullopt;
}

// Turns the pending lines into rows and empties the list: no row for no lines, a plain row for
// one, a group for two or more. An open group is followed by its lines again as nested rows.
void flushSteps(QList<MissionLine>& pending, const QSet<QUuid>& opened, QList<Row>& out)
{
    if (pending.isEmpty())
        return;
    if (pending.size() == 1) {
        out.append(Single{pending.first(), false});
    } else {
        bool open = false;
        for (const MissionLine& line : pending)
            open = open || opened.contains(line.id);
        out.append(Steps{pending, open});
        if (open) {
            for (const MissionLine& line : pending)
                out.append(Single{line, true});
        }
    }
    pending.clear();
}

void foldRun(const QList<MissionLine>& run, const std::optional<QString>& who, bool live, const QSet<QUuid>& opened,
    QList<Row>& out)
{
    const qsizetype n = run.size();
    qsizetype e = -1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (run[i].kind == Kind::agent) {
            e = i + 1;
            break;
        }
    }
    qsizetype s = e;
    if (e >= 0) {
        s = e - 1;
        while (s > 0 && run[s - 1].kind == Kind::agent)
            --s;
    }
    // Worked out over the whole run beforehand, because the result line can come after the reply
    // row that carries this flag.
    bool answered = false;
    for (const MissionLine& line : run) {
        if (line.kind == Kind::success
            && (line.text.startsWith(QLatin1String("finished")) || line.text == QLatin1String("plan ready")))
            answered = true;
    }
    QList<MissionLine> pending;
    for (qsizetype i = 0; i < n; ++i) {
        const MissionLine& line = run[i];
        if (e >= 0 && i == s) {
            // The steps gathered so far must go out first, or they would land below the reply.
            flushSteps(pending, opened, out);
            out.append(Said{run.mid(s, e - s), who, answered});
        } else if (e >= 0 && i > s && i < e) {
            continue;
        } else if (line.kind == Kind::success || line.kind == Kind::error || (live && i >= n - 4)) {
            flushSteps(pending, opened, out);
            out.append(Single{line, false});
        } else {
            pending.append(line);
        }
    }
    flushSteps(pending, opened, out);
}

}

// The prefixes keep ids distinct: an open group is followed by a nested row for its first line,
// which has that line's bare id. Taking the first line needs non-empty lists; foldRun puts at
// least two lines in a group and one in a reply.
QString rowId(const Row& row)
{
    return std::visit(
        [](const auto& r) -> QString {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, Steps>)
                return QStringLiteral("steps-") + idText(r.lines.first().id);
            else if constexpr (std::is_same_v<T, Said>)
                return QStringLiteral("said-") + idText(r.lines.first().id);
            else
                return idText(r.line.id);
        },
        row);
}

std::optional<QString> runAgentName(const MissionLine& line)
{
    if (line.kind != Kind::step)
        return std::nullopt;
    // The model part is cut off first so that the ending can be tested at the end of the text:
    // "Claude Code is planning · model opus" gives "Claude Code". Without a model part the whole
    // line is tested.
    const qsizetype cut = line.text.indexOf(QStringLiteral(" · model "));
    const QString head = cut < 0 ? line.text : line.text.left(cut);
    for (const QLatin1String ending : {QLatin1String(" started"), QLatin1String(" is planning")}) {
        if (head.endsWith(ending))
            return head.chopped(ending.size());
    }
    return std::nullopt;
}

namespace {

// Folds log[from, end) after the runs before `from`: every run a prompt
// closes, with its prompt, into `out`; returns where the last run starts.
qsizetype settleRuns(const QList<MissionLine>& log, qsizetype from, std::optional<QString>& who,
    const QSet<QUuid>& opened, QList<Row>& out)
{
    QList<MissionLine> run;
    qsizetype runStart = from;
    for (qsizetype i = from; i < log.size(); ++i) {
        const MissionLine& line = log[i];
        if (line.kind != Kind::prompt) {
            run.append(line);
            continue;
        }
        // A run that names no agent keeps the name from an earlier run.
        if (std::optional<QString> name = firstAgentName(run))
            who = name;
        // A closed run is folded as not live, so its rows stay valid when the mission starts or
        // stops working. A prompt at the very start closes an empty run, which adds no rows.
        foldRun(run, who, false, opened, out);
        out.append(Prompt{line});
        run.clear();
        runStart = i + 1;
    }
    return runStart;
}

// Folds the last run, log[from, end), after `who`.
void foldLastRun(const QList<MissionLine>& log, qsizetype from, std::optional<QString> who, bool live,
    const QSet<QUuid>& opened, QList<Row>& out)
{
    const QList<MissionLine> run = log.mid(from);
    if (std::optional<QString> name = firstAgentName(run))
        who = name;
    foldRun(run, who, live, opened, out);
}

}

QList<Row> rows(const QList<MissionLine>& log, bool live, const QSet<QUuid>& opened)
{
    QList<Row> out;
    std::optional<QString> who;
    const qsizetype last = settleRuns(log, 0, who, opened, out);
    foldLastRun(log, last, who, live, opened, out);
    return out;
}

const QList<Row>& Fold::rows(const QList<MissionLine>& log, bool live, const QSet<QUuid>& opened)
{
    // The kept rows can be reused when the same groups are open and the line that ended the
    // settled part is still in its place. With nothing settled there is no such line, and the
    // index would be -1, so that test is skipped.
    const bool grown = opened == m_opened && log.size() >= m_settledLines
        && (m_settledLines == 0 || log[m_settledLines - 1].id == m_lastSettled);
    if (!grown) {
        m_settled.clear();
        m_settledLines = 0;
        m_who.reset();
        m_opened = opened;
    }
    const qsizetype from = m_settledLines;
    m_settledLines = settleRuns(log, m_settledLines, m_who, opened, m_settled);
    m_lastSettled = m_settledLines > 0 ? log[m_settledLines - 1].id : QUuid();
    m_rows = m_settled;
    // The name is passed by value, so one found in the still open run does not reach m_who before
    // a prompt closes that run.
    foldLastRun(log, m_settledLines, m_who, live, opened, m_rows);
    // With a prompt at index 6 of 10 lines, the first call folds 10 and settles 7; a call with 12
    // lines then starts at 7 and folds 5.
    m_folded = log.size() - from;
    return m_rows;
}

// Sorts step lines by their first word. Steps with other words count in the title only, so "bash
// ls", "read a" and "think" give "3 steps" and "1 command · 1 read". A group without steps is
// titled by its line count and has an empty detail.
Summary stepsSummary(const QList<MissionLine>& lines)
{
    qsizetype steps = 0;
    qsizetype commands = 0;
    qsizetype edits = 0;
    qsizetype reads = 0;
    for (const MissionLine& line : lines) {
        if (line.kind != Kind::step)
            continue;
        ++steps;
        qsizetype end = 0;
        while (end < line.text.size() && !line.text.at(end).isSpace())
            ++end;
        const QString word = line.text.left(end);
        if (word == QLatin1String("bash"))
            ++commands;
        else if (word == QLatin1String("edit") || word == QLatin1String("multiedit") || word == QLatin1String("write")
            || word == QLatin1String("notebookedit"))
            ++edits;
        else if (word == QLatin1String("read") || word == QLatin1String("grep") || word == QLatin1String("glob"))
            ++reads;
    }
    Summary summary;
    summary.title = steps > 0 ? plural(steps, QStringLiteral("step")) : plural(lines.size(), QStringLiteral("line"));
    QStringList parts;
    if (commands > 0)
        parts.append(plural(commands, QStringLiteral("command")));
    if (edits > 0)
        parts.append(plural(edits, QStringLiteral("edit")));
    if (reads > 0)
        parts.append(plural(reads, QStringLiteral("read")));
    summary.detail = parts.join(QStringLiteral(" · "));
    return summary;
}

}
