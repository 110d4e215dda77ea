/*
 * Carries out the agent's part of a review and turns its output into a result. runReviewAgent
 * checks that the agent can run read-only, writes the diff into a temporary folder and waits for
 * the agent there. The caller then passes the finished run to readSelfReviewRun, or only its
 * output to reportedCost when the run was stopped. Failures leave as Git::Failure, except in
 * reportedCost, which falls back to 0.
 */
#include "changes/review/review_run.h"

#include "agenthelp/agent_run.h"
#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "changes/review/review_answer_format.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QFileDevice>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <variant>

namespace {

constexpr int limitSeconds = 600;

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
    // The chain stops at the first failure. Permissions are narrowed before the diff is written,
    // and the file gets its final name only at commit. A write of 0 bytes counts as success; an
    // error gives -1.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(diff.toUtf8()) >= 0
        && file.commit();
    if (!written)
        throw Git::Failure(QStringLiteral("Couldn't write the changes for the review: ") + file.errorString());
    return folder;
}

} // namespace

QCoro::Task<Shell::Result> runReviewAgent(
    Agent agent, QString diff, QString prompt, QPointer<QObject> owner, std::function<void(ChildProcess*)> started)
{
    // Asked before the folder is made, so a refused agent leaves nothing on disk.
    const std::optional<QStringList> args = readOnlyArgs(agent.id, prompt);
    if (!args)
        throw Git::Failure(agent.name + QStringLiteral(" can't review read only."));
    // Held in the coroutine's frame across the wait: releasing it earlier would delete the folder
    // under the running agent.
    const std::unique_ptr<QTemporaryDir> folder = makeFolder(diff);

    QCoro::Task<Shell::Result> running =
        runAgent(QStringList{agent.id} + *args, folder->path(), limitSeconds, owner, {}, std::move(started));
    Shell::Result result = co_await std::move(running);
    co_return result;
}

SelfReview::Result readSelfReviewRun(const Agent& agent, const Shell::Result& run)
{
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read =
        readReviewRun(agent.id, agent.name, run.timedOut, run.status, run.out, run.err);
    if (const auto* failure = std::get_if<ReviewRunFailure>(&read))
        throw Git::Failure(failure->message);
    const ReviewRunAnswer& answer = std::get<ReviewRunAnswer>(read);
    SelfReview::Result result = parseSelfReviewAnswer(answer.text);
    // The parser reads only the answer's text and leaves the cost at 0; the figure comes from the
    // envelope around it.
    result.cost = answer.cost;
    return result;
}

double reportedCost(const Agent& agent, const QString& output)
{
    // Read as a run that ended well: only the envelope's cost is wanted.
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read =
        readReviewRun(agent.id, agent.name, false, 0, output, {});
    const auto* answer = std::get_if<ReviewRunAnswer>(&read);
    return answer ? answer->cost : 0;
}
