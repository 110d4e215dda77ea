/*
 * Turns a review and the clone's git status into the pane's words, as plain strings, text runs and
 * checklist rows. The functions keep no state and take the current time as an argument, so equal
 * input gives equal output. checklist does the most: it filters the status, has nameList phrase
 * the file names, and attaches to its rows the action their button stands for. Wording and
 * emphasis stay together in Run lists, which plainText flattens when just the words are wanted.
 */
#include "changes/review_pane_texts.h"

#include <QFileInfo>

#include <cmath>

namespace ReviewPaneTexts {

using Kind = SelfReview::State::Kind;

QString elapsedText(const QDateTime& started, const QDateTime& now)
{
    // A clock set back gives a negative span, which is held at 0. The division drops the fraction,
    // so 59'999 ms reads "59s". Minutes don't roll over into hours: 3'725 s reads "62m 5s".
    const qint64 seconds = std::max<qint64>(0, started.msecsTo(now) / 1000);
    if (seconds < 60)
        return QString::number(seconds) + u's';
    return QString::number(seconds / 60) + QStringLiteral("m ") + QString::number(seconds % 60) + u's';
}

QList<Stat> stats(const SelfReview& review, const QString& defaultBranch, const QDateTime& now)
{
    const Kind state = review.state().kind;
    QList<Stat> out;
    // Whatever isn't reading or reviewing reads "done", and that includes a fix under way and a
    // failed review.
    out.append({QStringLiteral("review"),
        state == Kind::reading || state == Kind::reviewing ? QStringLiteral("working…") : QStringLiteral("done")});
    out.append({QStringLiteral("of"),
        review.scope().isEmpty() ? QStringLiteral("what isn't on ") + defaultBranch + QStringLiteral(" yet")
                                 : review.scope(),
        true});
    out.append({QStringLiteral("by"), review.agent().id});
    // Left out until the review has finished. The division is done in floating point, so 1'500 ms
    // is passed on as 1.5 seconds.
    if (const std::optional<QDateTime>& finished = review.finished())
        out.append({QStringLiteral("updated"), SelfReview::ageText(double(finished->msecsTo(now)) / 1000)});
    // A cost of 0 gets no entry, so the list varies in length and callers can't rely on an entry's
    // position from here on.
    if (review.cost() > 0)
        out.append({QStringLiteral("cost"), QString::asprintf("$%.2f", review.cost())});
    return out;
}

Icon icon(Kind state)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added. The return after the switch covers values outside the enum.
    switch (state) {
    case Kind::reading:
    case Kind::reviewing:
        return Icon::stop;
    case Kind::fixing:
        return Icon::none;
    case Kind::done:
    case Kind::fixed:
    case Kind::failed:
        return Icon::again;
    }
    return Icon::none;
}

std::optional<QString> progressLabel(Kind state, const QString& agentId, const QString& scope)
{
    if (state == Kind::reading)
        return QStringLiteral("reading your changes…");
    if (state != Kind::reviewing)
        return std::nullopt;
    // Cuts the comparison off the scope: "3 files, against main" becomes "3 files", while a scope
    // without that phrase is used whole.
    const qsizetype against = scope.indexOf(QStringLiteral(", against"));
    return agentId + QStringLiteral(" is reading ") + (against < 0 ? scope : scope.left(against)) + u'…';
}

QString locationText(const SelfReview::Finding& finding, bool showCommands)
{
    QString text = showCommands ? finding.path : QFileInfo(finding.path).fileName();
    if (finding.line >= 1)
        text += QStringLiteral(" · line ") + QString::number(finding.line);
    return text;
}

QString explanation(const SelfReview::Finding& finding, bool showCommands)
{
    return showCommands || finding.plain.isEmpty() ? finding.body : finding.plain;
}

QString fixText(const QStringList& files, const QString& agentId)
{
    return files.isEmpty() ? agentId + QStringLiteral(" didn't change any files")
                           : QStringLiteral("Fixed: changed ") + SelfReview::fileList(files);
}

QString verdict(bool anyShown, const QString& summary)
{
    QString text = anyShown ? QStringLiteral("Nothing else stood out.") : QStringLiteral("Nothing stood out.");
    if (!summary.isEmpty())
        text += u' ' + summary;
    return text;
}

QList<Run> nameList(const QStringList& names)
{
    QList<Run> runs;
    // Names and separators are separate runs, so just the names are strong. Three names give "a, b
    // and c": the last one shown gets " and ", the others a comma. Six give "a, b, c and d and 2
    // more", the count being 6 - 4. An empty list gives no runs.
    const qsizetype shown = std::min<qsizetype>(names.size(), 4);
    for (qsizetype i = 0; i < shown; ++i) {
        if (i > 0)
            runs.append({i == shown - 1 ? QStringLiteral(" and ") : QStringLiteral(", ")});
        runs.append({names[i], true});
    }
    if (names.size() > 4)
        runs.append({QStringLiteral(" and ") + QString::number(names.size() - 4) + QStringLiteral(" more")});
    return runs;
}

QList<CheckRow> checklist(const GitStatus& status, const std::optional<WorkingCopy::Brief>& pull,
    const QString& defaultBranch, MessagePlace message)
{
    QList<CheckRow> rows;

    // Conflicted files are held back because staging one tells git that its conflict is resolved,
    // which an "add them" button must not do in passing.
    QList<GitChange> rest;
    for (const GitChange& change : status.unstaged)
        if (change.kind != GitChange::Kind::conflicted)
            rest.append(change);
    // With nothing staged there is no commit yet for files to be missing from, so the row is
    // dropped even when there are changes.
    if (!status.staged.isEmpty() && !rest.isEmpty()) {
        CheckRow row{.marker = CheckRow::Marker::leftOut};
        row.text.append(
            {rest.size() == 1 ? QStringLiteral("1 file isn't in this commit yet: ")
                              : QString::number(rest.size()) + QStringLiteral(" files aren't in this commit yet: ")});
        QStringList names;
        for (const GitChange& change : rest)
            names.append(QFileInfo(change.path).fileName());
        row.text += nameList(names);
        row.text.append({QStringLiteral(".")});
        row.button = rest.size() == 1 ? QStringLiteral("add it →") : QStringLiteral("add them →");
        row.strongButton = true;
        row.action = CheckRow::Action::stageRest;
        // The row carries the very changes it counted, so the handler of stageRest can work from
        // the same list the text was made from.
        row.rest = rest;
        rows.append(row);
    }

    // Exactly one of these three rows is added, so the checklist has a message row whatever the
    // status.
    if (message == MessagePlace::inBox)
        rows.append({.marker = CheckRow::Marker::written,
            .text = {{QStringLiteral("Message written. It's in the commit box on the left, ready to edit.")}},
            .button = QStringLiteral("write it shorter"),
            .action = CheckRow::Action::askShorter});
    else if (message == MessagePlace::besideTyped)
        rows.append({.marker = CheckRow::Marker::written,
            .text = {{QStringLiteral("Message written. The commit box keeps the words you typed.")}},
            .button = QStringLiteral("use it instead"),
            .action = CheckRow::Action::useMessage});
    else
        rows.append({.marker = CheckRow::Marker::open,
            .text = {{QStringLiteral("No message yet.")}},
            .button = QStringLiteral("write one →"),
            .strongButton = true,
            .action = CheckRow::Action::askMessage});

    // A known pull request wins over the branch check. Without one, the row needs a branch other
    // than the default, so a detached HEAD, which has no branch, gets none. An upstream decides
    // between "push" and "publish".
    if (pull)
        rows.append({.marker = CheckRow::Marker::open,
            .text = {{QStringLiteral("After you commit, push sends it to ")},
                {QStringLiteral("#") + QString::number(pull->number), true},
                {QStringLiteral(", ") + pull->title + u'.'}}});
    else if (status.branch && *status.branch != defaultBranch)
        rows.append({.marker = CheckRow::Marker::open,
            .text = {
                {status.upstream ? QStringLiteral("After you commit, push it, then open a pull request.")
                                 : QStringLiteral("After you commit, publish the branch to open a pull request.")}}});
    return rows;
}

QString shorterQuestion(const QString& summary)
{
    return QStringLiteral("Write the commit message shorter. It was: ") + summary;
}

QString messageQuestion() { return QStringLiteral("Write my commit message"); }

QString plainText(const QList<Run>& runs)
{
    // Separators and punctuation are runs too, so joining without a gap gives the full sentence:
    // "sends it to ", "#12" and ", Title." become "sends it to #12, Title."
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

}
