/*
 * Carries one review from the pull request's data to a parsed answer, by way of a temporary folder
 * the agent runs in. Making the folder and parsing the answer go through QtConcurrent, and the
 * coroutine awaits each step before it starts the next. The folder has to outlive the agent's run,
 * so each way out after it is made has its own removal: removing() for the early failures, the
 * callback given to runAgent(), and readAnswer() once the run has succeeded.
 */
#include "agenthelp/review_draft_run.h"

#include "agenthelp/agent_run.h"
#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "agents/agent.h"
#include "platform/scratch_folder.h"
#include "process/shell.h"
#include "pulls/diff/diff_anchor.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct Folder {
    QString path; // empty when it could not be made
    QString error; // why not, or why a file could not be written
};

bool writePrivate(const QString& path, const QString& text, QString& error)
{
    // NewOnly makes the open fail if the file already exists, so nothing is overwritten, and the
    // permissions apply from the moment of creation.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text.toUtf8()) < 0 || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// The folder and its two files; a folder made before a failed write is
// handed back too, so that it is removed.
Folder makeFolder(const ReviewDraftInput& input)
{
    Folder folder;
    const QString scratch = ScratchFolder::path();
    if (scratch.isEmpty()) {
        folder.error = QStringLiteral("Couldn't make a private temporary folder.");
        return folder;
    }
    const QString path =
        scratch + QStringLiteral("/quillmore-review-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
        folder.error = QString::fromLocal8Bit(std::strerror(errno));
        return folder;
    }
    // Set only once mkdir() has succeeded, so that a later removal cannot hit a folder that was
    // not made here.
    folder.path = path;
    // The second file is tried only after the first is written, so the error kept is that of the
    // first failure.
    if (writePrivate(path + QStringLiteral("/pr.diff"), input.diff, folder.error))
        writePrivate(
            path + QStringLiteral("/pr.md"), reviewDescription(input.title, input.author, input.body), folder.error);
    return folder;
}

constexpr int limitSeconds = 600;

std::optional<ReviewAnswer> readAnswer(QString folder, QString text, QList<DiffLine> lines)
{
    // Removed before the parse, since the answer is already in memory; an unusable answer thus
    // leaves no folder behind either.
    QDir(folder).removeRecursively();
    return parseReviewAnswer(text, diffAnchors(lines));
}

} // namespace

QCoro::Task<std::variant<ReviewDraftResult, ReviewDraftFailure>> draftReviewWithAgent(
    Agent agent, ReviewDraftInput input, QPointer<QObject> owner)
{
    // The input is captured by copy, as its number, title and lines are still needed after this
    // step.
    QFuture<Folder> making = QtConcurrent::run([input] { return makeFolder(input); });
    const Folder folder = co_await making;
    const auto removing = [&folder] {
        // An empty path would make QDir mean the current directory, so it must not reach
        // removeRecursively().
        if (!folder.path.isEmpty())
            QDir(folder.path).removeRecursively();
    };
    if (!folder.error.isEmpty()) {
        removing();
        co_return ReviewDraftFailure{folder.error};
    }
    const std::optional<QStringList> args =
        readOnlyArgs(agent.id, reviewPrompt(input.number, input.title, input.fullName));
    if (!args) {
        removing();
        co_return ReviewDraftFailure{agent.name + QStringLiteral(" can't draft a review read-only.")};
    }
    const QStringList command = QStringList{agent.id} + *args;
    // A run the owner ended (the application quitting) takes the folder with
    // it, as the draft may not resume.
    const QString path = folder.path;
    QCoro::Task<Shell::Result> running =
        runAgent(command, folder.path, limitSeconds, owner, [path] { QDir(path).removeRecursively(); });
    const Shell::Result result = co_await std::move(running);
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read =
        readReviewRun(agent.id, agent.name, result.timedOut, result.status, result.out, result.err);
    if (const auto* failure = std::get_if<ReviewRunFailure>(&read)) {
        removing();
        co_return ReviewDraftFailure{failure->message};
    }
    const ReviewRunAnswer answer = std::get<ReviewRunAnswer>(read);
    // From here on readAnswer() owns the removal, which is why the returns below do not call
    // removing().
    QFuture<std::optional<ReviewAnswer>> parsing =
        QtConcurrent::run(readAnswer, folder.path, answer.text, std::move(input.lines));
    const std::optional<ReviewAnswer> parsed = co_await parsing;
    if (!parsed)
        co_return ReviewDraftFailure{unusableAnswerText()};
    co_return ReviewDraftResult{parsed->comments, parsed->summary, answer.cost};
}
