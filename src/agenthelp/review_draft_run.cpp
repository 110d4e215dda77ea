#include "agenthelp/review_draft_run.h"

#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "agents/agent.h"
#include "process/child_process.h"
#include "process/shell.h"
#include "process/shell_env.h"
#include "pulls/diff/diff_anchor.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct Folder {
    QString path;  // empty when it could not be made
    QString error; // why not, or why a file could not be written
};

bool writePrivate(const QString& path, const QString& text, QString& error)
{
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
    const QString path = QDir::tempPath() + QStringLiteral("/quillmore-review-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Made private at once: /tmp is shared with every user of the machine.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
        folder.error = QString::fromLocal8Bit(std::strerror(errno));
        return folder;
    }
    folder.path = path;
    if (writePrivate(path + QStringLiteral("/pr.diff"), input.diff, folder.error))
        writePrivate(path + QStringLiteral("/pr.md"), reviewDescription(input.title, input.author, input.body),
            folder.error);
    return folder;
}

constexpr int limitMs = 600'000;
constexpr int killGraceMs = 2'000;

// What the run wrote and how it ended, gathered while it runs.
struct Gathered {
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
    bool finished = false;
};

// Runs the agent in `folder` as a child of `owner`, so that the run and all
// it started end with the owner (the application quitting does not wait for
// an agent that may take ten minutes), and the folder with the run. After the
// time limit the run gets SIGTERM, and SIGKILL after a grace.
QCoro::Task<Shell::Result> runAgent(QStringList command, QString folder, QPointer<QObject> owner)
{
    QCoro::Task<Shell::Environment> probing = ShellEnv::shared().environment();
    const Shell::Environment environment = co_await std::move(probing);
    QCoro::Task<std::optional<QString>> finding = ShellEnv::shared().which(command.first());
    const std::optional<QString> program = co_await std::move(finding);
    if (!program)
        co_return Shell::Result {127, {}, QStringLiteral("command not found: ") + command.first()};
    if (!owner)
        co_return Shell::Result {-1, {}, QStringLiteral("the application is quitting")};
    QString error;
    ChildProcess* child = ChildProcess::start({*program, command.mid(1), environment, folder}, false, error, owner);
    if (!child)
        co_return Shell::Result {-1, {}, error};
    auto gathered = std::make_shared<Gathered>();
    // The run's end, or its owner's: a run the owner ended takes the folder
    // with it (after a run that finished, the draft removes it).
    auto ended = std::make_shared<QPromise<int>>();
    ended->start();
    QObject::connect(child, &ChildProcess::finished, child, [gathered, ended](int status, bool) {
        gathered->finished = true;
        ended->addResult(status);
        ended->finish();
    });
    QObject::connect(child, &QObject::destroyed, [folder, gathered, ended] {
        if (gathered->finished)
            return;
        QDir(folder).removeRecursively();
        ended->addResult(-1);
        ended->finish();
    });
    QObject::connect(child, &ChildProcess::outputLines, child, [gathered](const QByteArrayList& lines) {
        for (const QByteArray& line : lines)
            gathered->out += line + '\n';
    });
    QObject::connect(child, &ChildProcess::errorOutput, child,
        [gathered](const QByteArray& chunk) { gathered->err += chunk; });
    QTimer::singleShot(limitMs, child, [child, gathered] {
        gathered->timedOut = true;
        child->terminate();
        QTimer::singleShot(killGraceMs, child, &ChildProcess::kill);
    });
    QFuture<int> ending = ended->future();
    const int status = co_await ending;
    if (!gathered->finished)
        co_return Shell::Result {-1, {}, QStringLiteral("the application is quitting")};
    co_return Shell::Result {status, QString::fromUtf8(gathered->out), QString::fromUtf8(gathered->err),
        gathered->timedOut};
}

std::optional<ReviewAnswer> readAnswer(QString folder, QString text, QList<DiffLine> lines)
{
    QDir(folder).removeRecursively();
    return parseReviewAnswer(text, diffAnchors(lines));
}

} // namespace

QCoro::Task<std::variant<ReviewDraftResult, ReviewDraftFailure>> draftReviewWithAgent(Agent agent,
    ReviewDraftInput input, QPointer<QObject> owner)
{
    QFuture<Folder> making = QtConcurrent::run([input] { return makeFolder(input); });
    const Folder folder = co_await making;
    const auto removing = [&folder] {
        if (!folder.path.isEmpty())
            QDir(folder.path).removeRecursively();
    };
    if (!folder.error.isEmpty()) {
        removing();
        co_return ReviewDraftFailure {folder.error};
    }
    const std::optional<QStringList> args
        = readOnlyArgs(agent.id, reviewPrompt(input.number, input.title, input.fullName));
    if (!args) {
        removing();
        co_return ReviewDraftFailure {agent.name + QStringLiteral(" can't draft a review read-only.")};
    }
    const QStringList command = QStringList {agent.id} + *args;
    QCoro::Task<Shell::Result> running = runAgent(command, folder.path, owner);
    const Shell::Result result = co_await std::move(running);
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read
        = readReviewRun(agent.id, agent.name, result.timedOut, result.status, result.out, result.err);
    if (const auto* failure = std::get_if<ReviewRunFailure>(&read)) {
        removing();
        co_return ReviewDraftFailure {failure->message};
    }
    const ReviewRunAnswer answer = std::get<ReviewRunAnswer>(read);
    QFuture<std::optional<ReviewAnswer>> parsing
        = QtConcurrent::run(readAnswer, folder.path, answer.text, std::move(input.lines));
    const std::optional<ReviewAnswer> parsed = co_await parsing;
    if (!parsed)
        co_return ReviewDraftFailure {unusableAnswerText()};
    co_return ReviewDraftResult {parsed->comments, parsed->summary, answer.cost};
}
