/*
 * Runs an agent over a diff in a temporary folder and turns what it printed into a self-review
 * result. The coroutine writes the diff, looks up the program, starts the child and waits on a
 * promise that the child's signals fulfil, while its output collects in a shared Gathered. The
 * Shell::Result it returns goes to the reading functions, which share one parser. Refusals and
 * folder trouble throw Git::Failure, whereas a missing program or a failed start comes back as a
 * result with a non-zero status.
 */
#include "selfreview/review_run.h"

#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "process/child_process.h"
#include "process/shell_env.h"
#include "selfreview/review_answer_format.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QFileDevice>
#include <QPromise>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <memory>
#include <variant>

namespace {

// Ten minutes in milliseconds, counted from the start of the child, not from the environment
// lookup before it.
constexpr int limitMs = 600'000;
constexpr int timeoutGraceMs = static_cast<int>(Shell::killGraceSeconds * 1000);

// The private folder with "changes.diff" (0600), or why it could not be made.
std::unique_ptr<QTemporaryDir> makeFolder(const QString& diff)
{
    const QString parent = WorkingCopy::tempFolder();
    if (parent.isEmpty())
        throw Git::Failure(QStringLiteral("Couldn't make a private temporary folder."));
    auto folder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/quillmore-self-review-XXXXXX"));
    if (!folder->isValid())
        throw Git::Failure(QStringLiteral("Couldn't make a folder for the review: ") + folder->errorString());
    QSaveFile file(folder->filePath(QStringLiteral("changes.diff")));
    // The permissions are narrowed before the diff is written, so its text is never in a file
    // others can read. The chain stops at the first step that fails, and the file gets its final
    // name only with commit().
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(diff.toUtf8()) >= 0 && file.commit();
    if (!written)
        throw Git::Failure(QStringLiteral("Couldn't write the changes for the review: ") + file.errorString());
    return folder;
}

// What the run wrote and how it ended, gathered while it runs.
struct Gathered {
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
    bool finished = false;
};

} // namespace

// The arguments are taken by value because the coroutine still uses them after it suspends, when a
// caller's references could be dangling.
QCoro::Task<Shell::Result> runReviewAgent(Agent agent, QString diff, QString prompt, QPointer<QObject> owner,
                                          std::function<void(ChildProcess*)> started)
{
    // Checked before the folder is made, so an agent without read-only arguments is refused with
    // nothing written to disk.
    const std::optional<QStringList> args = readOnlyArgs(agent.id, prompt);
    if (!args)
        throw Git::Failure(agent.name + QStringLiteral(" can't review read only."));
    // Held by the coroutine until it ends, since destroying it removes the folder and the diff the
    // child works with.
    const std::unique_ptr<QTemporaryDir> folder = makeFolder(diff);

    QCoro::Task<Shell::Environment> probing = ShellEnv::shared().environment();
    const Shell::Environment environment = co_await std::move(probing);
    QCoro::Task<std::optional<QString>> finding = ShellEnv::shared().which(agent.id);
    const std::optional<QString> program = co_await std::move(finding);
    // 127 is the status a shell gives for a command it can't find.
    if (!program)
        co_return Shell::Result {127, {}, QStringLiteral("command not found: ") + agent.id};
    // The owner may have been destroyed during the two awaits above, so it is checked again before
    // it is handed to the child.
    if (!owner)
        co_return Shell::Result {-1, {}, QStringLiteral("the review was closed")};
    QString error;
    ChildProcess* child = ChildProcess::start({*program, *args, environment, folder->path()}, false, error, owner);
    if (!child)
        co_return Shell::Result {-1, {}, error};
    started(child);

    auto gathered = std::make_shared<Gathered>();
    // The run's end, or its owner's, which ends the run at once.
    auto ended = std::make_shared<QPromise<int>>();
    ended->start();
    QObject::connect(child, &ChildProcess::finished, child, [gathered, ended](int status, bool) {
        // Set first, so that the child's later destruction doesn't add a second result to the
        // promise.
        gathered->finished = true;
        ended->addResult(status);
        ended->finish();
    });
    // Covers a child deleted before it finished: without this the await below would never resume.
    // The status is then -1.
    QObject::connect(child, &QObject::destroyed, [gathered, ended] {
        if (gathered->finished)
            return;
        ended->addResult(-1);
        ended->finish();
    });
    QObject::connect(child, &ChildProcess::outputLines, child, [gathered](const QByteArrayList& lines) {
        for (const QByteArray& line : lines)
            gathered->out += line + '\n';
    });
    QObject::connect(child, &ChildProcess::errorOutput, child,
        [gathered](const QByteArray& chunk) { gathered->err += chunk; });
    // The child is the timer's context, so neither timer fires once it is gone. The flag is set
    // before terminate(), which lets the end that follows be told from an ordinary one; kill()
    // comes after the grace time.
    QTimer::singleShot(limitMs, child, [child, gathered] {
        gathered->timedOut = true;
        child->terminate();
        QTimer::singleShot(timeoutGraceMs, child, &ChildProcess::kill);
    });
    QFuture<int> ending = ended->future();
    const int status = co_await ending;
    // Only the shared Gathered is read here, as the child and its owner may no longer exist.
    co_return Shell::Result {status, QString::fromUtf8(gathered->out), QString::fromUtf8(gathered->err),
        gathered->timedOut};
}

SelfReview::Result readSelfReviewRun(const Agent& agent, const Shell::Result& run)
{
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read
        = readReviewRun(agent.id, agent.name, run.timedOut, run.status, run.out, run.err);
    if (const auto* failure = std::get_if<ReviewRunFailure>(&read))
        throw Git::Failure(failure->message);
    const ReviewRunAnswer& answer = std::get<ReviewRunAnswer>(read);
    SelfReview::Result result = parseSelfReviewAnswer(answer.text);
    // The cost comes from the run's envelope, not from the parsed answer text, so it is filled in
    // afterwards.
    result.cost = answer.cost;
    return result;
}

double reportedCost(const Agent& agent, const QString& output)
{
    // Read as a run that ended well: only the envelope's cost is wanted.
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read = readReviewRun(agent.id, agent.name, false, 0, output, {});
    const auto* answer = std::get_if<ReviewRunAnswer>(&read);
    // Output that can't be read as an answer counts as a cost of 0 and doesn't throw, unlike in
    // readSelfReviewRun.
    return answer ? answer->cost : 0;
}
