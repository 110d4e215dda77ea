/*
 * Builds the JSON and registers the routes of the demo's Actions API in two ways. serveActions
 * computes a fixed set of runs, jobs, logs and artifacts once, dated back from m_started, and
 * hands them to handlers that repeat the same answers. Runs started by hand live in one
 * DemoStartedRuns per repository, shared by the handlers that start, list and show them. Only a
 * run's start time is stored: phaseOf works out its progress from the clock at each request, so no
 * timer is needed. serveCheckJobs feeds check runs through the same serveJob path as the fixed
 * jobs.
 */
#include "demo_github.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <algorithm>

// GitHub Actions in each demo repository: three workflows (their files under
// .github/workflows, one started by hand with inputs of every type), runs of
// every status and conclusion with jobs, steps and artifacts, and the job
// logs and artifact zips, which GitHub hands out as a redirect to a storage
// host that takes a signed address and no token. Pull requests' check runs
// get the same jobs, logs and annotations. A workflow started by hand makes a
// new run that waits in the queue, runs its one job step by step and passes,
// as the clock goes on.

// How a job ended, or where it stands.
enum class DemoJobOutcome { success, failure, cancelled, running, queued };

// A job of a run, or the job behind a pull request's check run.
struct DemoJob {
    // For a job of a run this is the run's id times ten plus its position; for a check run it is
    // the check run's own id, which then also stands in as the run id.
    qint64 id = 0;
    QString name;
    DemoJobOutcome outcome = DemoJobOutcome::success;
    // The bare command, without the "Run " that stepNames puts before it. Its "npm " prefix also
    // decides how logOf formats the output.
    QString command; // the step that does the job's work
};

// A run started by hand: what the start asked for and when it came.
struct DemoStartedRun {
    // Taken from DemoStartedRuns::next. The run's single job gets this id times ten.
    qint64 id = 0;
    qint64 workflowId = 0;
    QString workflowName;
    QString branch;
    QString job;
    QString command;
    // The only record of the run's progress: phaseOf derives the status, the finished steps and
    // the last update from it.
    QDateTime at;
};

// A repository's runs started by hand, newest first, and the ids left for
// the next ones: [next, end). The routes of every id are there from the
// outset and answer 404 until a start takes it.
struct DemoStartedRuns {
    // startRun prepends, which keeps the newest run in front; the run lists rely on that order and
    // do not sort.
    QList<DemoStartedRun> runs;
    // Equal to end once no start is left. It only grows, so an id is not given out twice.
    qint64 next = 0;
    qint64 end = 0;

    // Returns null for an id that no start has taken. The pointer leads into runs, so use it
    // before the next start changes the list.
    const DemoStartedRun* find(qint64 id) const
    {
        const auto found =
            std::find_if(runs.cbegin(), runs.cend(), [id](const DemoStartedRun& run) { return run.id == id; });
        return found == runs.cend() ? nullptr : &*found;
    }
};

namespace {

using Outcome = DemoJobOutcome;

// Ends with a slash, so a repository's full name can follow directly.
const QString web = QStringLiteral("https://github.com/");

// A run of the fixed set, or a short-lived wrapper that startedRunJson fills so that both kinds go
// through runRecord.
struct DemoRun {
    qint64 id = 0;
    qint64 workflowId = 0;
    QString workflowName;
    QString title;
    QString event;
    QString branch;
    // Counted back from m_started and not from the current clock, so the run's times stay put
    // while the demo runs.
    int minutesAgo = 0;
    // A fixed run has no status of its own; runOutcome derives it from these.
    QList<DemoJob> jobs;
    QStringList artifacts; // names; one starting with "old-" has expired
};

// One workflow with both its API record and its YAML text. The trigger is not a field: startRun
// looks for it in the content.
struct DemoWorkflowFile {
    qint64 id = 0;
    QString name;
    QString file;
    QString state;
    QByteArray content;
    QString job; // the one a start by hand runs
    QString command; // that job's
};

// How long a run started by hand waits in the queue and takes for each step.
constexpr int queuedSeconds = 3;
// With the five steps of stepNames, a run passes 3 + 5 * 3 = 18 seconds after its start.
constexpr int stepSeconds = 3;
// How many runs can be started by hand in each repository.
constexpr int startableRuns = 20;

// An empty string stands for "no value" throughout these helpers, for instance the conclusion of
// an unfinished job, and becomes a JSON null here.
QJsonValue textOrNull(const QString& text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

// Converting to UTC first makes Qt::ISODate end the text with "Z" instead of leaving the time zone
// open.
QString isoTime(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }

// A default-constructed QDateTime is invalid, which lets callers pass QDateTime() or {} for a time
// that has not come yet.
QJsonValue timeOrNull(const QDateTime& t)
{
    return t.isValid() ? QJsonValue(isoTime(t)) : QJsonValue(QJsonValue::Null);
}

// The status and conclusion of a job or run in GitHub's words.
std::pair<QString, QString> statusOf(Outcome outcome)
{
    // An unfinished outcome has an empty conclusion, which the callers turn into null with
    // textOrNull. Queued leaves the switch for the final return, so each path returns a value.
    switch (outcome) {
    case Outcome::success:
        return {QStringLiteral("completed"), QStringLiteral("success")};
    case Outcome::failure:
        return {QStringLiteral("completed"), QStringLiteral("failure")};
    case Outcome::cancelled:
        return {QStringLiteral("completed"), QStringLiteral("cancelled")};
    case Outcome::running:
        return {QStringLiteral("in_progress"), {}};
    case Outcome::queued:
        break;
    }
    return {QStringLiteral("queued"), {}};
}

// The reverse of statusOf for check runs, but coarser: a status other than "queued" and
// "completed" counts as running, and a completed run whose conclusion is neither "failure" nor
// "cancelled" counts as a success.
Outcome outcomeOf(const QString& status, const QString& conclusion)
{
    if (status == QLatin1String("queued"))
        return Outcome::queued;
    if (status != QLatin1String("completed"))
        return Outcome::running;
    if (conclusion == QLatin1String("failure"))
        return Outcome::failure;
    if (conclusion == QLatin1String("cancelled"))
        return Outcome::cancelled;
    return Outcome::success;
}

// A run runs while any job runs or waits beside a started one; once all
// are done, a failure beats a cancellation.
Outcome runOutcome(const QList<DemoJob>& jobs)
{
    const auto any = [&jobs](Outcome o) {
        return std::any_of(jobs.cbegin(), jobs.cend(), [o](const DemoJob& job) { return job.outcome == o; });
    };
    // Waiting jobs are looked at first because they mean two things. A lone queued job leaves the
    // run queued, while success, running, queued makes it running, and so would success, queued
    // with no job running at that moment.
    if (any(Outcome::queued))
        return std::all_of(
                   jobs.cbegin(), jobs.cend(), [](const DemoJob& job) { return job.outcome == Outcome::queued; })
            ? Outcome::queued
            : Outcome::running;
    // The order of this list is the precedence: success, failure, success gives failure, and a
    // failure next to a cancelled job still gives failure. An empty job list falls through to
    // success.
    for (const Outcome o : {Outcome::running, Outcome::failure, Outcome::cancelled}) {
        if (any(o))
            return o;
    }
    return Outcome::success;
}

// The JavaScript and TypeScript repositories run their package's scripts;
// the others keep a Makefile.
QString commandOf(const DemoRepo& repo, const QString& job)
{
    // The job name is mostly the script or target name too; only "pages" and "publish" are mapped,
    // to "docs" and "release". So "lint" gives "npm run lint" here and "make lint" below.
    if (repo.language == QLatin1String("JavaScript") || repo.language == QLatin1String("TypeScript")) {
        if (job == QLatin1String("test"))
            return QStringLiteral("npm test");
        return QStringLiteral("npm run ")
            + (job == QLatin1String("pages")          ? QStringLiteral("docs")
                    : job == QLatin1String("publish") ? QStringLiteral("release")
                                                      : job);
    }
    if (job == QLatin1String("pages"))
        return QStringLiteral("make docs");
    return job == QLatin1String("publish") ? QStringLiteral("make release") : QStringLiteral("make ") + job;
}

// A job's steps: set-up, checkout, the job's command, checkout's clean-up and
// the end.
QStringList stepNames(const QString& command)
{
    // The order and number matter elsewhere: stepsOf expects the command at index 2 and checkout's
    // clean-up at index 3, and phaseOf takes the length of a started run from the size of this
    // list.
    return {QStringLiteral("Set up job"), QStringLiteral("Run actions/checkout@v4"), QStringLiteral("Run ") + command,
        QStringLiteral("Post Run actions/checkout@v4"), QStringLiteral("Complete job")};
}

// Takes a zero-based index and numbers the steps from 1. An empty conclusion and invalid times
// come out as null.
QJsonObject stepJson(int index, const QString& name, const QString& status, const QString& conclusion,
    const QDateTime& started, const QDateTime& completed)
{
    return QJsonObject{{QStringLiteral("number"), index + 1}, {QStringLiteral("name"), name},
        {QStringLiteral("status"), status}, {QStringLiteral("conclusion"), textOrNull(conclusion)},
        {QStringLiteral("started_at"), timeOrNull(started)}, {QStringLiteral("completed_at"), timeOrNull(completed)}};
}

// The command is the step that fails, is cancelled or still runs.
QJsonArray stepsOf(const DemoJob& job, const QDateTime& start)
{
    // A job that has not begun lists no steps at all, rather than five queued ones.
    if (job.outcome == Outcome::queued)
        return {};
    const QStringList names = stepNames(job.command);
    QJsonArray steps;
    for (int i = 0; i < names.size(); ++i) {
        QString status = QStringLiteral("completed");
        QString conclusion = QStringLiteral("success");
        // Index 2 is the command. A failed job reads success, success, failure, success, success,
        // since the two closing steps still run; a cancelled one reads success, success,
        // cancelled, skipped, success.
        if (i == 2 && job.outcome != Outcome::success) {
            status = job.outcome == Outcome::running ? QStringLiteral("in_progress") : status;
            conclusion = job.outcome == Outcome::failure ? QStringLiteral("failure")
                : job.outcome == Outcome::cancelled      ? QStringLiteral("cancelled")
                                                         : QString();
        } else if (i > 2 && job.outcome == Outcome::running) {
            // Whatever follows a command still at work has not begun, so it loses its conclusion
            // and, through the two flags below, both of its times.
            status = QStringLiteral("queued");
            conclusion.clear();
        } else if (i == 3 && job.outcome == Outcome::cancelled) {
            conclusion = QStringLiteral("skipped");
        }
        const bool started = status != QLatin1String("queued");
        const bool done = status == QLatin1String("completed");
        // Steps take 20 seconds each, back to back: the command runs from second 40 to 60, and the
        // fifth step ends at 100, the figure jobJson uses for the whole job. Change them together.
        steps.append(stepJson(i, names.at(i), status, conclusion, started ? start.addSecs(i * 20) : QDateTime(),
            done ? start.addSecs(i * 20 + 20) : QDateTime()));
    }
    return steps;
}

// The common shape of a job for fixed and started runs, which differ only in how they work out the
// times and steps passed in.
QJsonObject jobRecord(const QString& repo, qint64 runId, const DemoJob& job, const QDateTime& started,
    const QDateTime& completed, const QJsonArray& steps)
{
    const auto [status, conclusion] = statusOf(job.outcome);
    // started_at is written without a null case, so callers must pass a valid time even for a
    // queued job.
    return QJsonObject{{QStringLiteral("id"), job.id}, {QStringLiteral("run_id"), runId},
        {QStringLiteral("name"), job.name}, {QStringLiteral("status"), status},
        {QStringLiteral("conclusion"), textOrNull(conclusion)}, {QStringLiteral("started_at"), isoTime(started)},
        {QStringLiteral("completed_at"), timeOrNull(completed)},
        {QStringLiteral("html_url"),
            QStringLiteral("%1%2/actions/runs/%3/job/%4").arg(web, repo).arg(runId).arg(job.id)},
        {QStringLiteral("steps"), steps}};
}

QJsonObject jobJson(const QString& repo, qint64 runId, const DemoJob& job, const QDateTime& start)
{
    // Success, failure and cancellation all count as completed. The 100 seconds are the five
    // 20-second steps of stepsOf, so the job ends when its last step does.
    const bool done = statusOf(job.outcome).first == QLatin1String("completed");
    return jobRecord(repo, runId, job, start, done ? start.addSecs(100) : QDateTime(), stepsOf(job, start));
}

// Where a run started by hand stands at a moment: waiting in the queue,
// running with some of its job's steps done, or passed once all are.
struct StartedPhase {
    Outcome outcome = Outcome::queued;
    // Also the index of the step now running, because steps finish in order; it equals the number
    // of steps once the run has passed.
    int stepsDone = 0;
    // The start while queued, then the moment the latest step ended, or the first one began if
    // none has ended.
    QDateTime updated; // when it last changed
};

// A pure function of the start time and the clock, so asking twice for the same moment gives the
// same phase. A started run can be queued, running or passed, but not failed or cancelled.
StartedPhase phaseOf(const DemoStartedRun& run, const QDateTime& now)
{
    // Whole seconds, with the fraction dropped. A clock reading before the start gives a value of
    // zero or less, which counts as queued.
    const qint64 seconds = run.at.msecsTo(now) / 1000;
    if (seconds < queuedSeconds)
        return {Outcome::queued, 0, run.at};
    const qsizetype steps = stepNames(run.command).size();
    // Ten seconds after the start, (10 - 3) / 3 gives 2 finished steps: the command is running and
    // the last change was at second 3 + 6 = 9. The minimum holds the count at 5 from second 18 on,
    // so a passed run's update time stops moving.
    const int done = int(std::min<qint64>((seconds - queuedSeconds) / stepSeconds, steps));
    return {done == steps ? Outcome::success : Outcome::running, done,
        run.at.addSecs(queuedSeconds + qint64(stepSeconds) * done)};
}

DemoJob startedJob(const DemoStartedRun& run, const StartedPhase& phase)
{
    // The factor of ten must match jobId in serveStartedRuns, or the ids shown in the JSON would
    // lead to routes that do not exist.
    return {run.id * 10, run.job, phase.outcome, run.command};
}

// The started run's counterpart of jobJson: its steps follow the phase at the moment of asking and
// take stepSeconds each, not 20.
QJsonObject startedJobJson(const QString& repo, const DemoStartedRun& run, const StartedPhase& phase)
{
    const QDateTime begun = run.at.addSecs(queuedSeconds);
    QJsonArray steps;
    const QStringList names = stepNames(run.command);
    // The outcome in the loop condition leaves the step list empty while the run is queued, as
    // stepsOf does for a queued job.
    for (int i = 0; i < names.size() && phase.outcome != Outcome::queued; ++i) {
        const QDateTime start = begun.addSecs(qint64(stepSeconds) * i);
        // With two steps done, indexes 0 and 1 are completed, 2 is in progress, and 3 and 4 are
        // queued without times. With five done, no index equals stepsDone, so nothing is left in
        // progress.
        if (i < phase.stepsDone)
            steps.append(stepJson(i, names.at(i), QStringLiteral("completed"), QStringLiteral("success"), start,
                start.addSecs(stepSeconds)));
        else if (i == phase.stepsDone)
            steps.append(stepJson(i, names.at(i), QStringLiteral("in_progress"), {}, start, {}));
        else
            steps.append(stepJson(i, names.at(i), QStringLiteral("queued"), {}, {}, {}));
    }
    const bool done = phase.outcome == Outcome::success;
    // A queued job has not begun, but its record needs a valid start, so it shows the time the run
    // was asked for. Once the run has passed, the last update is the end of its last step.
    return jobRecord(repo, run.id, startedJob(run, phase), phase.outcome == Outcome::queued ? run.at : begun,
        done ? phase.updated : QDateTime(), steps);
}

// A finished job's log as GitHub serves it: every line stamped, steps in
// groups, colour sequences from the tools, errors marked, and the clean-up
// after the last step.
QByteArray logOf(const QString& repo, const DemoJob& job, const QDateTime& start)
{
    QByteArray log;
    int second = 0;
    const auto line = [&](const QString& text) {
        const QDateTime t = start.addMSecs(qint64(second++) * 1500 + 123);
        // Qt gives milliseconds, so four literal zeros fill the fraction up to seven digits, as in
        // "01.6230000Z". The quotes in the format keep T, the zeros and Z from being read as
        // fields, and the space inside them parts the stamp from the text.
        log += t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'0000Z' ")).toUtf8() + text.toUtf8() + '\n';
    };
    line(QStringLiteral("##[group]Runner Image"));
    line(QStringLiteral("Image: ubuntu-22.04"));
    line(QStringLiteral("Version: 20261208.1"));
    line(QStringLiteral("##[endgroup]"));
    line(QStringLiteral("##[group]Run actions/checkout@v4"));
    line(QStringLiteral("with:"));
    line(QStringLiteral("  repository: ") + repo);
    line(QStringLiteral("##[endgroup]"));
    line(QStringLiteral("Syncing repository: ") + repo);
    // The group's title repeats the name stepNames gives this step.
    line(QStringLiteral("##[group]Run ") + job.command);
    line(job.command);
    line(QStringLiteral("shell: /usr/bin/bash -e {0}"));
    line(QStringLiteral("##[endgroup]"));
    // Package scripts report as node's test runner does; make as a plain tool.
    const bool npm = job.command.startsWith(QLatin1String("npm "));
    const QString unit = npm ? QStringLiteral("step") : QStringLiteral("stage");
    // What the tool read, on one line as it prints it: wider than any log view.
    line(QStringLiteral(
        "pages: [{\"path\":\"docs/guide/getting-started.md\",\"weight\":34,\"title\":\"Getting started\"},"
        "{\"path\":\"docs/guide/front-matter.md\",\"weight\":21,\"title\":\"Front matter\"},"
        "{\"path\":\"docs/guide/watch-mode.md\",\"weight\":\"21\",\"title\":\"Watch mode\"},"
        "{\"path\":\"docs/reference/config.md\",\"weight\":40,\"title\":\"Configuration\"}]"));
    for (int i = 1; i <= 12; ++i) {
        // A failed job breaks at the seventh of twelve stages, and the closing message below names
        // that same number. The loop goes on after it, so the later stages still report as passed.
        const bool broken = job.outcome == Outcome::failure && i == 7;
        if (npm)
            line(broken ? QStringLiteral("\x1b[31m✖ %1 step %2\x1b[0m").arg(job.name).arg(i)
                        : QStringLiteral("\x1b[32m✔\x1b[0m %1 step %2 \x1b[90m(%3ms)\x1b[0m")
                              .arg(job.name)
                              .arg(i)
                              .arg(20 + 7 * i));
        else
            line(QStringLiteral("%1 stage_%2 ... %3")
                     .arg(job.name)
                     .arg(i)
                     .arg(broken ? QStringLiteral("\x1b[31mFAILED\x1b[0m") : QStringLiteral("\x1b[32mok\x1b[0m")));
        // A cancelled job stops after its fifth line, with no result for the other stages.
        if (job.outcome == Outcome::cancelled && i == 5)
            break;
    }
    if (job.outcome == Outcome::failure) {
        // Has the same message as the first entry of annotationsOf, so that the log and the
        // annotation tell of one failure; change both together.
        line(QStringLiteral("\x1b[1m%1\x1b[0m: expected 3 items of weight 21 or more, kept 2")
                 .arg(npm ? QStringLiteral("step 7") : QStringLiteral("stage_7")));
        line(QStringLiteral("##[error]Process completed with exit code 1."));
    } else if (job.outcome == Outcome::cancelled) {
        line(QStringLiteral("##[error]The operation was canceled."));
    } else {
        // The 12 is the loop's bound above. The "s" after the place marker makes the plural,
        // giving "12 steps passed" or "12 stages passed".
        line(QStringLiteral("12 %1s passed").arg(unit));
    }
    // Written for each outcome, so an error line is not the last line of a failed or cancelled
    // log.
    line(QStringLiteral("Post job cleanup."));
    line(QStringLiteral("[command]/usr/bin/git version"));
    line(QStringLiteral("git version 2.39.2"));
    line(QStringLiteral("Cleaning up orphan processes"));
    return log;
}

// What GitHub's checks say about a job: a failed one has the failure at its
// place, a warning and a notice.
QJsonArray annotationsOf(const DemoJob& job)
{
    // Jobs with another outcome, unfinished ones included, get an empty list, so their annotations
    // route still answers.
    if (job.outcome != Outcome::failure)
        return {};
    // The entries differ on purpose in what they carry: one with a file, line and title, one with
    // a line but a null title, and two with null lines as well. A reader of this list has to cope
    // with all three forms.
    return {
        QJsonObject{{QStringLiteral("path"), QStringLiteral("Makefile")}, {QStringLiteral("start_line"), 4},
            {QStringLiteral("end_line"), 4}, {QStringLiteral("annotation_level"), QStringLiteral("failure")},
            {QStringLiteral("title"), QStringLiteral("stage_7")},
            {QStringLiteral("message"), QStringLiteral("expected 3 items of weight 21 or more, kept 2")}},
        QJsonObject{{QStringLiteral("path"), QStringLiteral(".github")}, {QStringLiteral("start_line"), 1},
            {QStringLiteral("end_line"), 1}, {QStringLiteral("annotation_level"), QStringLiteral("failure")},
            {QStringLiteral("title"), QJsonValue::Null},
            {QStringLiteral("message"), QStringLiteral("Process completed with exit code 1.")}},
        QJsonObject{{QStringLiteral("path"), QStringLiteral(".github")},
            {QStringLiteral("start_line"), QJsonValue::Null}, {QStringLiteral("end_line"), QJsonValue::Null},
            {QStringLiteral("annotation_level"), QStringLiteral("warning")},
            {QStringLiteral("title"), QJsonValue::Null},
            {QStringLiteral("message"), QStringLiteral("Cache not found for key: build-linux-deps")}},
        QJsonObject{{QStringLiteral("path"), QStringLiteral(".github")},
            {QStringLiteral("start_line"), QJsonValue::Null}, {QStringLiteral("end_line"), QJsonValue::Null},
            {QStringLiteral("annotation_level"), QStringLiteral("notice")}, {QStringLiteral("title"), QJsonValue::Null},
            {QStringLiteral("message"), QStringLiteral("The stages took 41 seconds.")}},
    };
}

// The CRC-32 that zip uses, worked out bit by bit without a table: it starts from all ones and is
// inverted at the end, so empty data gives 0.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        // A char can be signed; without the cast, a byte of 0x80 or more would be sign-extended
        // and disturb the upper 24 bits.
        crc ^= quint8(c);
        // 0 - 1 is all ones and 0 - 0 is zero, so the mask lets the polynomial in just when the
        // bit shifted out was set, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the lowest byte first, as zip wants its numbers: 0x5B91 in two bytes becomes 91 5B. Bits
// above the given number of bytes are dropped.
void putLittle(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A zip archive holding one stored (uncompressed) file.
QByteArray zipOf(const QByteArray& fileName, const QByteArray& content)
{
    const quint32 crc = crc32Of(content);
    // These fields stand in the same order in the local header and in the directory entry, and
    // readers may compare the two, so both are written from one place.
    const auto common = [&](QByteArray& out) {
        putLittle(out, 20, 2); // version needed
        putLittle(out, 0, 2); // flags
        putLittle(out, 0, 2); // stored
        putLittle(out, 0, 2); // time
        // Zip packs the date as years since 1980, month and day in 7, 4 and 5 bits: 45 * 512 + 12
        // * 32 + 17 = 23441, which is 0x5B91.
        putLittle(out, 0x5B91, 2); // date: 2025-12-17
        putLittle(out, crc, 4);
        // The compressed and the uncompressed size, which are equal because the content is stored
        // as it is.
        putLittle(out, quint32(content.size()), 4);
        putLittle(out, quint32(content.size()), 4);
        putLittle(out, quint32(fileName.size()), 2);
        putLittle(out, 0, 2); // extra field
    };
    QByteArray zip("PK\x03\x04", 4);
    common(zip);
    zip += fileName + content;
    // Must be read before the directory is appended: this is the offset at which the directory
    // begins, and the end record points to it.
    const quint32 directoryAt = quint32(zip.size());
    QByteArray directory("PK\x01\x02", 4);
    // Only a directory entry has this field, and it comes before the shared ones.
    putLittle(directory, 20, 2); // made by
    common(directory);
    putLittle(directory, 0, 2); // comment
    putLittle(directory, 0, 2); // disk
    putLittle(directory, 0, 2); // internal attributes
    putLittle(directory, 0, 4); // external attributes
    // Zero because the one file's local header opens the archive.
    putLittle(directory, 0, 4); // local header offset
    directory += fileName;
    zip += directory;
    // The end record, by which readers find the directory. After the disk numbers come the entries
    // on this disk and in total, both 1, then the directory's size and offset and an empty archive
    // comment.
    zip += QByteArray("PK\x05\x06", 4);
    putLittle(zip, 0, 4); // disks
    putLittle(zip, 1, 2);
    putLittle(zip, 1, 2);
    putLittle(zip, quint32(directory.size()), 4);
    putLittle(zip, directoryAt, 4);
    putLittle(zip, 0, 2);
    return zip;
}

// The three files take the three paths through startRun: CI has no trigger for a start by hand,
// Release can be started, and Docs has the trigger but is disabled.
QList<DemoWorkflowFile> workflowsOf(const DemoRepo& repo)
{
    // Returns one job as YAML, indented to sit under "jobs:". It ends inside its last step, so
    // text added after it with eight spaces, such as Release's "env:", belongs to that step.
    const auto job = [&repo](const char* name) {
        return "  " + QByteArray(name)
            + ":\n    runs-on: ubuntu-latest\n    steps:\n      - uses: actions/checkout@v4\n      - run: "
            + commandOf(repo, QString::fromLatin1(name)).toUtf8() + "\n";
    };
    const QByteArray ci =
        "name: CI\n\n"
        "on:\n  push:\n    branches: [main]\n  pull_request:\n  schedule:\n    - cron: \"0 4 * * *\"\n\n"
        "jobs:\n"
        + job("build") + job("test") + job("lint");
    // The inputs also vary in how their values are written: double quotes, single quotes, none, a
    // list in brackets with mixed quoting, and a comment after a value.
    const QByteArray release =
        "# Builds a release and publishes it; by hand, or when a version is tagged.\n"
        "name: Release\n\n"
        "on:\n  push:\n    tags: ['v*']\n"
        "  workflow_dispatch:\n    inputs:\n"
        "      version:\n        description: \"Version to publish, like 1.4.0\"\n        required: true\n        type: string\n"
        "      channel:\n        description: 'Where it goes'\n        type: choice\n"
        "        options: [stable, beta, \"nightly\"]\n        default: beta\n"
        "      dry-run:\n        description: Build everything but publish nothing # safe to try\n"
        "        type: boolean\n        default: true\n"
        "      environment:\n        description: Deployment target\n        type: environment\n        required: false\n"
        "      retries:\n        description: How often a failed upload is tried again\n        type: number\n        default: 3\n\n"
        "jobs:\n"
        + job("publish")
        + "        env:\n          VERSION: ${{ inputs.version }}\n          CHANNEL: ${{ inputs.channel }}\n";
    // Lists its triggers in brackets on one line, unlike the other two, which write them as a
    // nested map.
    const QByteArray docs = "name: Docs\n\non: [push, workflow_dispatch]\n\njobs:\n" + job("pages");
    // Ids are laid out by repository. For repo 7, workflows are 7001 to 7003, fixed runs 7101 to
    // 7106 and runs started by hand 7107 to 7126. Staying below 1000 within a repository keeps
    // them from running into the next one's.
    const qint64 base = repo.id * 1000;
    const auto file = [&repo, base](qint64 n, const char* name, const char* path, const char* state,
                          const QByteArray& content, const char* job) {
        return DemoWorkflowFile{base + n, QString::fromLatin1(name), QString::fromLatin1(path),
            QString::fromLatin1(state), content, QString::fromLatin1(job), commandOf(repo, QString::fromLatin1(job))};
    };
    return {
        file(1, "CI", "ci.yml", "active", ci, "build"),
        file(2, "Release", "release.yml", "active", release, "publish"),
        file(3, "Docs", "docs.yml", "disabled_manually", docs, "pages"),
    };
}

// Newest first: queued, in progress, failed on a pull request's branch,
// passed, cancelled, passed.
QList<DemoRun> runsOf(const DemoRepo& repo)
{
    // These two must agree with the numbers workflowsOf gives CI and Release, since the lists of
    // one workflow's runs compare the ids.
    const qint64 ci = repo.id * 1000 + 1;
    const qint64 release = repo.id * 1000 + 2;
    const qint64 base = repo.id * 1000 + 100;
    // Job ids are the run's id times ten plus the position, so run 7105 has jobs 71050 to 71052.
    // An eleventh job would take the first id of the next run.
    const auto jobs = [&repo](qint64 run, const QList<std::pair<QString, Outcome>>& plan) {
        QList<DemoJob> list;
        for (qsizetype i = 0; i < plan.size(); ++i)
            list.append({run * 10 + i, plan[i].first, plan[i].second, commandOf(repo, plan[i].first)});
        return list;
    };
    const QString build = QStringLiteral("build");
    const QString test = QStringLiteral("test");
    const QString lint = QStringLiteral("lint");
    const QString publish = QStringLiteral("publish");
    // The order here is the order the lists show. The statuses follow from the jobs: success,
    // running, queued makes the second run running, and success, failure, success makes the third
    // one failed.
    return {
        {base + 6, ci, QStringLiteral("CI"), QStringLiteral("CI"), QStringLiteral("schedule"), QStringLiteral("main"),
            1, jobs(base + 6, {{build, Outcome::queued}}), {}},
        {base + 5, ci, QStringLiteral("CI"), QStringLiteral("Speed up the first stage"), QStringLiteral("push"),
            QStringLiteral("main"), 4,
            jobs(base + 5, {{build, Outcome::success}, {test, Outcome::running}, {lint, Outcome::queued}}), {}},
        {base + 4, ci, QStringLiteral("CI"), QStringLiteral("Fix an off-by-one in the pipeline"),
            QStringLiteral("pull_request"), QStringLiteral("fix-stage-limits"), 120,
            jobs(base + 4, {{build, Outcome::success}, {test, Outcome::failure}, {lint, Outcome::success}}),
            {QStringLiteral("test-results")}},
        {base + 3, ci, QStringLiteral("CI"), QStringLiteral("Document the queue"), QStringLiteral("push"),
            QStringLiteral("main"), 300,
            jobs(base + 3, {{build, Outcome::success}, {test, Outcome::success}, {lint, Outcome::success}}),
            {QStringLiteral("dist"), QStringLiteral("coverage report"), QStringLiteral("old-logs")}},
        {base + 2, release, QStringLiteral("Release"), QStringLiteral("Release"), QStringLiteral("workflow_dispatch"),
            QStringLiteral("main"), 1200, jobs(base + 2, {{publish, Outcome::cancelled}}), {}},
        {base + 1, release, QStringLiteral("Release"), QStringLiteral("Release"), QStringLiteral("workflow_dispatch"),
            QStringLiteral("main"), 1800, jobs(base + 1, {{publish, Outcome::success}}),
            {QStringLiteral("release-bundle")}},
    };
}

// Depends on the path alone, so the same file gets the same address each time. Hex digits need no
// escaping in a query.
QByteArray signature(const QString& path)
{
    return QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
}

// The outcome is a parameter of its own because a started run comes in with an empty job list,
// from which runOutcome would read a success.
QJsonObject runRecord(const QString& repo, const DemoRun& run, Outcome outcome, const QDateTime& created,
    const QDateTime& updated, const QJsonObject& actor)
{
    const auto [status, conclusion] = statusOf(outcome);
    // A made-up commit id of 40 hex digits, hashed from the repository and the run, so it stays
    // the same however often the record is built.
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(repo.toUtf8() + QByteArray::number(run.id), QCryptographicHash::Sha1).toHex());
    // The run number is the part of the id within the repository: run 7106 is number 106.
    return QJsonObject{{QStringLiteral("id"), run.id}, {QStringLiteral("workflow_id"), run.workflowId},
        {QStringLiteral("name"), run.workflowName}, {QStringLiteral("display_title"), run.title},
        {QStringLiteral("head_branch"), run.branch}, {QStringLiteral("head_sha"), sha},
        {QStringLiteral("status"), status}, {QStringLiteral("conclusion"), textOrNull(conclusion)},
        {QStringLiteral("event"), run.event}, {QStringLiteral("run_number"), run.id % 1000},
        {QStringLiteral("run_attempt"), 1}, {QStringLiteral("created_at"), isoTime(created)},
        {QStringLiteral("run_started_at"), isoTime(created)}, {QStringLiteral("updated_at"), isoTime(updated)},
        {QStringLiteral("html_url"), QStringLiteral("%1%2/actions/runs/%3").arg(web, repo).arg(run.id)},
        {QStringLiteral("actor"), actor}, {QStringLiteral("triggering_actor"), actor}};
}

QJsonObject startedRunJson(
    const QString& repo, const DemoStartedRun& started, const QDateTime& now, const QJsonObject& actor)
{
    const StartedPhase phase = phaseOf(started, now);
    // minutesAgo and the job and artifact lists are only fillers, as runRecord does not read them.
    // The title is the workflow's name, like that of the fixed runs started by hand.
    const DemoRun run{started.id, started.workflowId, started.workflowName, started.workflowName,
        QStringLiteral("workflow_dispatch"), started.branch, 0, {}, {}};
    return runRecord(repo, run, phase.outcome, started.at, phase.updated, actor);
}

// A start by hand, refused as GitHub refuses it or taken as a new run.
StandInReply startRun(
    DemoStartedRuns& started, const DemoWorkflowFile& workflow, const RecordedRequest& request, const QDateTime& now)
{
    // The refusals come first and change nothing, so a refused start uses up no id. The trigger is
    // searched for as text in the YAML, so CI stops here.
    if (!workflow.content.contains("workflow_dispatch"))
        return StandIn::errorReply(422, QStringLiteral("Workflow does not have 'workflow_dispatch' trigger"));
    if (workflow.state != QLatin1String("active"))
        return StandIn::errorReply(422, QStringLiteral("Cannot trigger a 'workflow_dispatch' on a disabled workflow"));
    // A body that is not a JSON object, a missing "ref" and one that is not a string all end up as
    // an empty string and get the same 422. Inputs sent along are not read.
    QString ref = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("ref")).toString();
    if (ref.isEmpty())
        return StandIn::errorReply(422, QStringLiteral("Invalid request.\n\n\"ref\" wasn't supplied."));
    // Must come before next is raised: ids from end onwards have no routes, so such a run would be
    // listed but could not be opened.
    if (started.next == started.end)
        return StandIn::errorReply(422, QStringLiteral("The demo starts no more runs in this repository."));
    const QLatin1String heads("refs/heads/");
    // Both "refs/heads/main" and "main" are stored as "main", the form that the branch filter of
    // the run lists compares with.
    if (ref.startsWith(heads))
        ref.remove(0, heads.size());
    // From here on find knows the id, and the run's routes change from 404 to real answers. The
    // workflow's values are copied in, so the run does not depend on the workflow record.
    started.runs.prepend({started.next++, workflow.id, workflow.name, ref, workflow.job, workflow.command, now});
    // The reply has no body and so no id; a caller finds the new run at the front of the run list.
    return StandInReply{204, {}, {}};
}

} // namespace

// Does two things: it puts the body on the storage host under the path and returns the redirect
// that leads there. The path must begin with a slash, since mid(1) drops its first character when
// the address is built.
StandInReply DemoGitHub::storeRedirect(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    // The store takes a signed address; like storage hosts, it refuses a
    // request that also carries a token.
    m_store.route("GET", path, [contentType, body](const RecordedRequest& request) {
        // Makes a client that passes its GitHub token on through the redirect fail here with a
        // 400, as it would on a real storage host.
        if (!request.header("Authorization").isEmpty())
            return StandIn::statusOnly(400, "A signed address takes no Authorization field.");
        return StandInReply{200, {{"Content-Type", contentType}}, body};
    });
    return StandIn::redirect(
        302, m_store.baseUrl() + path.mid(1) + QStringLiteral("?sig=") + QString::fromLatin1(signature(path)));
}

// Used for jobs whose state does not change, of fixed runs and of check runs. The annotations sit
// under check-runs with the job's id, because a job and its check run share one id.
void DemoGitHub::serveJob(const QString& repo, qint64 runId, const DemoJob& job, const QDateTime& start)
{
    const QString base = QStringLiteral("/repos/") + repo;
    serveJson(base + QStringLiteral("/actions/jobs/%1").arg(job.id), jobJson(repo, runId, job, start));
    serveJson(base + QStringLiteral("/check-runs/%1/annotations").arg(job.id), annotationsOf(job));
    // An unfinished job gets neither a log nor a re-run route.
    if (job.outcome == Outcome::running || job.outcome == Outcome::queued)
        return;
    // The log is rendered and stored once, here; the handler below just repeats the finished
    // redirect.
    const StandInReply log =
        storeRedirect(QStringLiteral("/logs/%1.txt").arg(job.id), "text/plain; charset=utf-8", logOf(repo, job, start));
    serve("GET", base + QStringLiteral("/actions/jobs/%1/logs").arg(job.id),
        [log](const RecordedRequest&) { return log; });
    // The re-run is accepted, but the job stays as it was.
    serve("POST", base + QStringLiteral("/actions/jobs/%1/rerun").arg(job.id),
        [](const RecordedRequest&) { return StandIn::json(201, QJsonObject{}); });
}

void DemoGitHub::serveActions(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    const QList<DemoRun> fixedRuns = runsOf(repo);
    // Held by shared pointer because the handlers below and those of serveStartedRuns keep using
    // it after this method returns, and a start made through one must be seen by the others.
    const auto started = std::make_shared<DemoStartedRuns>();
    // Ids go on from the highest fixed run, 7107 after 7106 for repo 7, so the two kinds cannot
    // clash. The list of fixed runs must not be empty, as the result is dereferenced.
    started->next = std::max_element(fixedRuns.cbegin(), fixedRuns.cend(),
                        [](const DemoRun& a, const DemoRun& b) { return a.id < b.id; })
                        ->id
        + 1;
    started->end = started->next + startableRuns;
    // Must come after next and end are set, because it registers its routes from that range right
    // away.
    serveStartedRuns(repo.fullName, started);

    QJsonArray workflows;
    QJsonArray folder;
    for (const DemoWorkflowFile& file : workflowsOf(repo)) {
        const QString path = QStringLiteral(".github/workflows/") + file.file;
        const QJsonObject workflow{{QStringLiteral("id"), file.id}, {QStringLiteral("name"), file.name},
            {QStringLiteral("path"), path}, {QStringLiteral("state"), file.state},
            {QStringLiteral("html_url"), web + repo.fullName + QStringLiteral("/blob/main/") + path}};
        workflows.append(workflow);
        serveJson(base + QStringLiteral("/actions/workflows/%1").arg(file.id), workflow);
        // The clock is read when the request comes in, and that time becomes the run's start. The
        // file is captured by value because the loop variable is gone by then.
        serve("POST", base + QStringLiteral("/actions/workflows/%1/dispatches").arg(file.id),
            [this, started, file](
                const RecordedRequest& request) { return startRun(*started, file, request, m_clock()); });

        const QByteArray content = file.content;
        // The folder listing and the file's own answer give the same hash, so a client can match
        // the two.
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
        folder.append(QJsonObject{{QStringLiteral("name"), file.file}, {QStringLiteral("path"), path},
            {QStringLiteral("type"), QStringLiteral("file")}, {QStringLiteral("size"), qint64(content.size())},
            {QStringLiteral("sha"), sha}});
        serve("GET", base + QStringLiteral("/contents/") + path,
            [content, path, sha, name = file.file](const RecordedRequest& request) {
                // An Accept field that contains "raw" gets the plain bytes; any other request gets
                // the JSON form with the content in base64.
                if (request.header("Accept").contains("raw"))
                    return StandInReply{200, {{"Content-Type", "application/vnd.github.raw"}}, content};
                return StandIn::json(200,
                    QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("path"), path},
                        {QStringLiteral("sha"), sha}, {QStringLiteral("size"), qint64(content.size())},
                        {QStringLiteral("type"), QStringLiteral("file")},
                        {QStringLiteral("encoding"), QStringLiteral("base64")},
                        {QStringLiteral("content"), QString::fromLatin1(content.toBase64())}});
            });
    }
    // Registered after the loop, since the folder and the workflow list are complete only then.
    serveJson(base + QStringLiteral("/contents/.github/workflows"), folder);
    serveJson(base + QStringLiteral("/actions/workflows"),
        QJsonObject{{QStringLiteral("total_count"), workflows.size()}, {QStringLiteral("workflows"), workflows}});

    QJsonArray runs;
    for (const DemoRun& run : fixedRuns) {
        const QDateTime created = m_started.addSecs(-60LL * run.minutesAgo);
        const Outcome outcome = runOutcome(run.jobs);
        const bool done = statusOf(outcome).first == QLatin1String("completed");
        // A finished run's update time is 100 seconds after its creation, the moment jobJson lets
        // its jobs end. An unfinished one shows its creation time.
        const QJsonObject json = runRecord(
            repo.fullName, run, outcome, created, done ? created.addSecs(100) : created, user(m_sample.login));
        runs.append(json);
        const QString runPath = base + QStringLiteral("/actions/runs/%1").arg(run.id);
        serveJson(runPath, json);

        QJsonArray jobs;
        for (const DemoJob& job : run.jobs) {
            // Jobs in the list and at their own address come from the same jobJson call with the
            // same start, so the two agree.
            jobs.append(jobJson(repo.fullName, run.id, job, created));
            serveJob(repo.fullName, run.id, job, created);
        }
        serveJson(runPath + QStringLiteral("/jobs"),
            QJsonObject{{QStringLiteral("total_count"), jobs.size()}, {QStringLiteral("jobs"), jobs}});

        QJsonArray artifacts;
        for (qsizetype i = 0; i < run.artifacts.size(); ++i) {
            const QString& name = run.artifacts.at(i);
            // Numbered like the jobs, run id times ten plus position. The same number can name a
            // job and an artifact, which does no harm because their routes differ.
            const qint64 id = run.id * 10 + i;
            const bool expired = name.startsWith(QLatin1String("old-"));
            // Built for an expired artifact as well, because its record still states a size.
            const QByteArray zip =
                zipOf(QByteArrayLiteral("summary.txt"), name.toUtf8() + " of run " + QByteArray::number(run.id) + '\n');
            const QString zipPath = base + QStringLiteral("/actions/artifacts/%1/zip").arg(id);
            artifacts.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                {QStringLiteral("size_in_bytes"), qint64(zip.size())}, {QStringLiteral("expired"), expired},
                {QStringLiteral("archive_download_url"), apiUrl(zipPath.mid(1))},
                {QStringLiteral("created_at"), isoTime(created.addSecs(100))},
                {QStringLiteral("expires_at"), isoTime(created.addDays(expired ? -1 : 90))}});
            // An expired artifact answers 410 and gets no file on the storage host; the others
            // redirect to their zip.
            const StandInReply download = expired
                ? StandIn::errorReply(410, QStringLiteral("Artifact has expired"))
                : storeRedirect(QStringLiteral("/blobs/%1.zip").arg(id), "application/zip", zip);
            serve("GET", zipPath, [download](const RecordedRequest&) { return download; });
        }
        serveJson(runPath + QStringLiteral("/artifacts"),
            QJsonObject{{QStringLiteral("total_count"), artifacts.size()}, {QStringLiteral("artifacts"), artifacts}});

        // Makes a handler that answers with the given code and an empty object. A fixed run stays
        // as it is after a cancel or a re-run.
        const auto accepted = [](int code) {
            return [code](const RecordedRequest&) { return StandIn::json(code, QJsonObject{}); };
        };
        serve("POST", runPath + QStringLiteral("/cancel"), accepted(202));
        serve("POST", runPath + QStringLiteral("/rerun"), accepted(201));
        serve("POST", runPath + QStringLiteral("/rerun-failed-jobs"), accepted(201));
    }

    // All runs, or one workflow's, the ones started by hand first; "branch",
    // "event" and "status" (a status or a conclusion) narrow them as on GitHub.
    const auto listRuns = [this, runs, started, repo = repo.fullName, actor = user(m_sample.login)](qint64 workflowId) {
        // The fixed runs are captured as a copy of the array, so this has to stand after the loop
        // that fills it. A workflow id of 0 means no restriction.
        return [this, runs, started, repo, actor, workflowId](const RecordedRequest& request) {
            const QString branch = request.queryItem(QStringLiteral("branch"));
            const QString event = request.queryItem(QStringLiteral("event"));
            const QString status = request.queryItem(QStringLiteral("status"));
            // Read once per request, so that the started runs are all shown as of the same moment.
            const QDateTime now = m_clock();
            QJsonArray all;
            // Rebuilt at each request because their phase moves on. Started runs have higher ids
            // than the fixed ones, so putting them first keeps the list newest first.
            for (const DemoStartedRun& run : std::as_const(started->runs))
                all.append(startedRunJson(repo, run, now, actor));
            for (const QJsonValue& run : runs)
                all.append(run);
            QJsonArray chosen;
            for (const QJsonValue& run : std::as_const(all)) {
                // An empty query item does not narrow the list. "completed" matches the status of
                // all four finished fixed runs, while "failure" matches the conclusion of just
                // one.
                if ((workflowId == 0 || run[QStringLiteral("workflow_id")].toInteger() == workflowId)
                    && (branch.isEmpty() || run[QStringLiteral("head_branch")].toString() == branch)
                    && (event.isEmpty() || run[QStringLiteral("event")].toString() == event)
                    && (status.isEmpty() || run[QStringLiteral("status")].toString() == status
                        || run[QStringLiteral("conclusion")].toString() == status))
                    chosen.append(run);
            }
            // The total counts the runs left after filtering but before paging, so a client can
            // tell how many pages to ask for.
            return StandIn::json(200,
                QJsonObject{{QStringLiteral("total_count"), chosen.size()},
                    {QStringLiteral("workflow_runs"), pageOf(chosen, request)}});
        };
    };
    serve("GET", base + QStringLiteral("/actions/runs"), listRuns(0));
    for (const DemoWorkflowFile& file : workflowsOf(repo)) {
        // GitHub takes a workflow's id or its file name in this address, so the same list is
        // served under both.
        serve("GET", base + QStringLiteral("/actions/workflows/%1/runs").arg(file.id), listRuns(file.id));
        serve("GET", base + QStringLiteral("/actions/workflows/%1/runs").arg(file.file), listRuns(file.id));
    }
}

// Registers the routes for each id in the range before any run exists. The data is const here, as
// these handlers only read it; startRun is what adds to it.
void DemoGitHub::serveStartedRuns(const QString& repo, const std::shared_ptr<const DemoStartedRuns>& started)
{
    using Answer = std::function<StandInReply(const DemoStartedRun& run, const QDateTime& now)>;
    const QString base = QStringLiteral("/repos/") + repo;
    const QJsonObject actor = user(m_sample.login);
    const StandInReply none = StandIn::errorReply(404, QStringLiteral("Not Found"));
    for (qint64 id = started->next; id < started->end; ++id) {
        // An id no start has taken yet is unknown, as on GitHub.
        const auto once = [this, started, id, none](Answer answer) -> Handler {
            // The lookup happens at request time, which is how a route turns from 404 into an
            // answer. The pointer is used within this one request and not kept.
            return [this, started, id, none, answer = std::move(answer)](const RecordedRequest&) {
                const DemoStartedRun* run = started->find(id);
                return run ? answer(*run, m_clock()) : none;
            };
        };
        // Shared by the job list and the job's own route, so both show the same phase for the same
        // moment.
        const auto jobOf = [repo](const DemoStartedRun& run, const QDateTime& now) {
            return startedJobJson(repo, run, phaseOf(run, now));
        };
        const QString runPath = base + QStringLiteral("/actions/runs/%1").arg(id);
        serve("GET", runPath, once([repo, actor](const DemoStartedRun& run, const QDateTime& now) {
            return StandIn::json(200, startedRunJson(repo, run, now, actor));
        }));
        serve("GET", runPath + QStringLiteral("/jobs"), once([jobOf](const DemoStartedRun& run, const QDateTime& now) {
            return StandIn::json(200,
                QJsonObject{{QStringLiteral("total_count"), 1}, {QStringLiteral("jobs"), QJsonArray{jobOf(run, now)}}});
        }));
        // Runs started by hand produce no artifacts, so a taken id answers with an empty list
        // rather than 404.
        serve("GET", runPath + QStringLiteral("/artifacts"), once([](const DemoStartedRun&, const QDateTime&) {
            return StandIn::json(
                200, QJsonObject{{QStringLiteral("total_count"), 0}, {QStringLiteral("artifacts"), QJsonArray{}}});
        }));
        // Only the first entry spells out its type; the others are converted to it. The "code =
        // code" below is there because a C++17 lambda cannot capture a structured binding by its
        // name.
        for (const auto& [action, code] : {std::pair{"/cancel", 202}, {"/rerun", 201}, {"/rerun-failed-jobs", 201}}) {
            serve("POST", runPath + QLatin1String(action), once([code = code](const DemoStartedRun&, const QDateTime&) {
                return StandIn::json(code, QJsonObject{});
            }));
        }

        // The same factor of ten as in startedJob, so this route matches the id in the job's JSON.
        const qint64 jobId = id * 10;
        const QString jobPath = base + QStringLiteral("/actions/jobs/%1").arg(jobId);
        serve("GET", jobPath, once([jobOf](const DemoStartedRun& run, const QDateTime& now) {
            return StandIn::json(200, jobOf(run, now));
        }));
        // The list stays empty because a started run does not fail.
        serve("GET", base + QStringLiteral("/check-runs/%1/annotations").arg(jobId),
            once([](const DemoStartedRun&, const QDateTime&) { return StandIn::json(200, QJsonArray{}); }));
        // A job's log and its re-run are there once it has finished.
        serve("GET", jobPath + QStringLiteral("/logs"),
            once([this, repo, jobId, none](const DemoStartedRun& run, const QDateTime& now) {
                const StartedPhase phase = phaseOf(run, now);
                // Success is the only finished state phaseOf can give, so this covers both waiting
                // and running.
                if (phase.outcome != Outcome::success)
                    return none;
                // Rendered when asked for, not at set-up, because the stamps depend on when the
                // run was started. They count from the end of the queue, where the first step
                // begins.
                return storeRedirect(QStringLiteral("/logs/%1.txt").arg(jobId), "text/plain; charset=utf-8",
                    logOf(repo, startedJob(run, phase), run.at.addSecs(queuedSeconds)));
            }));
        serve("POST", jobPath + QStringLiteral("/rerun"), once([none](const DemoStartedRun& run, const QDateTime& now) {
            return phaseOf(run, now).outcome == Outcome::success ? StandIn::json(201, QJsonObject{}) : none;
        }));
    }
}

// Gives each check run of a pull request the same job routes as a run's job, with all of them
// starting hoursAgo before m_started.
void DemoGitHub::serveCheckJobs(const QString& repo, const QJsonArray& checkRuns, int hoursAgo)
{
    const QDateTime start = m_started.addSecs(-3600LL * hoursAgo);
    DemoRepo record;
    // Only the repository's name is passed in, but commandOf needs its language, so the full
    // record is looked up. Without a match, the default record is used.
    for (const DemoRepo& each : m_sample.repos) {
        if (each.fullName == repo)
            record = each;
    }
    for (const QJsonValue& run : checkRuns) {
        const QString name = run[QStringLiteral("name")].toString();
        // The status and conclusion are read back from the check run's JSON, so the job's steps,
        // log and annotations fit what the pull request shows.
        const DemoJob job{run[QStringLiteral("id")].toInteger(), name,
            outcomeOf(run[QStringLiteral("status")].toString(), run[QStringLiteral("conclusion")].toString()),
            commandOf(record, name)};
        // There is no run behind these jobs, so the job's id is passed as the run id too.
        serveJob(repo, job.id, job, start);
        // The output is handed on just as the check run has it.
        serveJson(QStringLiteral("/repos/%1/check-runs/%2").arg(repo).arg(job.id),
            QJsonObject{{QStringLiteral("id"), job.id}, {QStringLiteral("name"), job.name},
                {QStringLiteral("output"), run[QStringLiteral("output")]}});
    }
}
