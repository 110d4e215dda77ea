/*
 * Turns a command typed in a terminal into a request for the application. run() checks the words,
 * asks git which clone, repository and branch the terminal is in, and writes all of it to a
 * request file under a fresh id. Only then does it pass on a link with that id, first to an
 * instance already running, otherwise to one it starts. Answers and errors go to the two streams
 * given, and the result is the exit code.
 */
#include "app/command_line_tool.h"

#include "app/single_instance.h"
#include "desktop/command_request_file.h"
#include "github/iso_date.h"
#include "github/whole_number.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QUuid>

#include <cerrno>
#include <unistd.h>

namespace {

// Piped output beyond this keeps its end, where the failure usually is.
constexpr qsizetype maxInputBytes = 256 * 1024;

// A word added here reaches run(), which, unless it has a branch of its own, passes it on as the
// action and accepts nothing after it.
const QStringList commandWords{QStringLiteral("open"), QStringLiteral("review"), QStringLiteral("pr"),
    QStringLiteral("ask"), QStringLiteral("help"), QStringLiteral("--help"), QStringLiteral("-h")};

QString usage(const QString& name)
{
    return QStringLiteral("Usage: %1 <command>, in a clone of one of your GitHub repositories\n"
                          "  open           show the clone's changes in Quillmore\n"
                          "  review         have your agent review the clone's uncommitted changes\n"
                          "  review 123     open pull request #123 of the repository\n"
                          "  pr             open the pull request of the branch you are on\n"
                          "  ask [words…]   start a mission with your words; output piped in comes along\n"
                          "  help           show this\n"
                          "\n"
                          "For example: make test 2>&1 | %1 ask \"fix the failing test\"\n")
        .arg(name);
}

// A git query in `folder`: its output, trimmed; none when it fails.
std::optional<QString> gitRead(const QString& program, const QString& folder, const QStringList& arguments)
{
    QProcess git;
    git.setProgram(program);
    git.setArguments(QStringList{QStringLiteral("-C"), folder} + arguments);
    git.setStandardInputFile(QProcess::nullDevice());
    git.start();
    // Also false when git could not be started. After 30 seconds the query counts as failed, and
    // git is killed as the QProcess goes out of scope.
    if (!git.waitForFinished(30000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

QString readPipedInput()
{
    // At a terminal nothing is piped in, and reading would wait for the user to type.
    if (::isatty(STDIN_FILENO))
        return {};
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; that is not the end of the input.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input; after any other error, what was read so far is used.
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        // Cut only past 512 KiB, back to the last 256 KiB, so endless input takes bounded memory
        // without moving the bytes at each read. The cut after the loop brings what is left, say
        // 400 KiB, down to 256 KiB.
        if (bytes.size() > 2 * maxInputBytes)
            bytes = bytes.right(maxInputBytes);
    }
    if (bytes.size() > maxInputBytes)
        bytes = bytes.right(maxInputBytes);
    return QString::fromUtf8(bytes);
}

// Starts the application with the link, detached from this terminal.
bool startApplication(const QUrl& link)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QString::fromUtf8(link.toEncoded())});
    // With no stream of the terminal kept open, the application doesn't hold up a pipeline that
    // waits for this command's output to close.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}

namespace CommandLineTool {

// The first argument is the program itself, so the command is the second; a start with no
// arguments is not a command.
bool isCommand(const QStringList& arguments) { return arguments.size() >= 2 && commandWords.contains(arguments.at(1)); }

// Gives 0 when done, 2 when the words are wrong, and 1 when git, the clone, the request file or
// the start fails.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString name = QFileInfo(arguments.value(0, QStringLiteral("quillmore"))).fileName();
    const QString word = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    // Answered before git is looked for, so help works in any folder.
    if (word == QLatin1String("help") || word == QLatin1String("--help") || word == QLatin1String("-h")) {
        out << usage(name);
        return 0;
    }
    CommandRequest request;
    request.v = 1;
    request.action = word;
    // "123" and "#123" both give 123, while "0", "abc" or a second word ends with 2. A bare
    // "review" skips this branch and goes on without a number.
    if (word == QLatin1String("review") && !rest.isEmpty()) {
        QString text = rest.first();
        if (text.startsWith(u'#'))
            text.remove(0, 1);
        const std::optional<qint64> number = wholeNumber(text);
        if (rest.size() > 1 || !number || *number < 1) {
            err << name << QStringLiteral(": review takes a pull request's number, as in: ") << name
                << QStringLiteral(" review 123\n");
            return 2;
        }
        request.number = number;
    } else if (word == QLatin1String("ask")) {
        request.prompt = rest.join(u' ');
        // Waits until the other end of the pipe closes, so with a build piped in, the request is
        // made after the build has ended.
        const QString input = readPipedInput();
        if (!input.isEmpty())
            request.input = input;
    } else if (!rest.isEmpty()) {
        err << usage(name);
        return 2;
    }

    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (git.isEmpty()) {
        err << name << QStringLiteral(": git isn't installed.\n");
        return 1;
    }
    // The clone's top level, not the folder the terminal happens to be in.
    const std::optional<QString> top =
        gitRead(git, QDir::currentPath(), {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")});
    if (!top || top->isEmpty()) {
        err << name << QStringLiteral(": this folder isn't inside a git clone.\n");
        return 1;
    }
    // The origin as configured names the repository even when git rewrites
    // it (`url.<base>.insteadOf`) to a mirror; the rewritten one is asked next.
    const std::optional<QString> configured =
        gitRead(git, *top, {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.url")});
    std::optional<QString> repo = configured ? repoNamedByRemote(*configured) : std::nullopt;
    if (!repo) {
        const std::optional<QString> rewritten =
            gitRead(git, *top, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")});
        repo = rewritten ? repoNamedByRemote(*rewritten) : std::nullopt;
    }
    if (!repo) {
        err << name << QStringLiteral(": this clone has no origin that names a GitHub repository.\n");
        return 1;
    }
    request.repo = *repo;
    request.path = *top;
    // On a detached HEAD git names no branch and the query fails; the request then goes out
    // without one.
    request.branch = gitRead(git, *top,
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")});
    request.created = IsoDate::format(QDateTime::currentDateTimeUtc());

    const QString folder = commandRequestsFolder();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // The file is written only if the folder could be prepared; whichever step fails first
    // supplies the message.
    std::optional<QString> problem = prepareRequestsFolder(folder);
    if (!problem)
        problem = writeCommandRequest(request, id, folder);
    if (problem) {
        err << name << QStringLiteral(": ") << *problem << QStringLiteral("\n");
        return 1;
    }
    // The link carries nothing but the id, so the request must be on disk before anyone receives
    // it.
    const QUrl link(QStringLiteral("quillmore://_cli/") + id);
    if (SingleInstance::handOff(SingleInstance::defaultSocketPath(), {link}))
        return 0;
    if (startApplication(link))
        return 0;
    // Neither way worked, so no application was told of this request, and its file would be left
    // lying.
    QFile::remove(QDir(folder).filePath(id + QStringLiteral(".json")));
    err << name << QStringLiteral(": couldn't start Quillmore.\n");
    return 1;
}

}
