#include "workingcopy/pull_checkouts.h"

#include "model/overlays.h"
#include "platform/defaults.h"
#include "process/git_command.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr qsizetype filesHandedOver = 5;
constexpr double quickSeconds = 60;
constexpr double fetchSeconds = 300;

using CheckoutFailure = PullCheckouts::Failure;

QString lastLine(const QString& text)
{
    const QStringList lines = text.trimmed().split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QString numberText(qint64 number)
{
    return u'#' + QString::number(number);
}

// Only addresses git fetches over the network or from a folder; anything
// else (a transport that runs a program, an option) is refused.
bool fetchableAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !address.startsWith(u'-')
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("file"));
}

// The pull request's head lands on its own ref, named by the number alone.
QString pullRef(qint64 number)
{
    return QStringLiteral("refs/heads/pr-") + QString::number(number);
}

// Not a coroutine: the arguments are built here, outside any co_await.
QCoro::Task<Shell::Result> fetchHead(const QString& folder, const QString& address, qint64 number, const QString& into)
{
    const QStringList arguments {QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-tags"),
        QStringLiteral("--"), address,
        QStringLiteral("+refs/pull/") + QString::number(number) + QStringLiteral("/head:") + into};
    return gitIn(folder, arguments, fetchSeconds);
}

QCoro::Task<Shell::Result> gitStatus(const QString& folder)
{
    return gitIn(folder, {QStringLiteral("status"), QStringLiteral("--porcelain")}, quickSeconds);
}

QCoro::Task<> makeCheckout(QString address, qint64 number, QString folder)
{
    const QString failed = QStringLiteral("Couldn't check out ") + numberText(number) + QStringLiteral(": ");
    // A folder there without git in it is someone else's: left alone.
    if (QFileInfo::exists(folder))
        throw CheckoutFailure {failed + folder + QStringLiteral(" is in the way")};
    if (!QDir().mkpath(folder))
        throw CheckoutFailure {failed + QStringLiteral("can't make the folder ") + folder};
    const QStringList init {QStringLiteral("init"), QStringLiteral("--quiet")};
    auto pending1 = gitIn(folder, init, quickSeconds);
    Shell::Result step = co_await std::move(pending1);
    if (step.status == 0) {
        auto pending2 = fetchHead(folder, address, number, pullRef(number));
        step = co_await std::move(pending2);
    }
    if (step.status == 0) {
        const QStringList checkout {QStringLiteral("checkout"), QStringLiteral("--quiet"),
            QStringLiteral("pr-") + QString::number(number), QStringLiteral("--")};
        auto pending3 = gitIn(folder, checkout, quickSeconds);
        step = co_await std::move(pending3);
    }
    if (step.status != 0) {
        QDir(folder).removeRecursively();
        throw CheckoutFailure {failed + lastLine(step.err)};
    }
}

QCoro::Task<> updateCheckout(QString address, qint64 number, QString folder)
{
    // Work of the user's in the folder is never touched.
    auto pending1 = gitStatus(folder);
    const Shell::Result status = co_await std::move(pending1);
    if (status.status != 0 || !status.out.trimmed().isEmpty())
        co_return;
    const QString fetched = QStringLiteral("refs/remotes/pull/") + QString::number(number);
    auto pending2 = fetchHead(folder, address, number, fetched);
    const Shell::Result fetch = co_await std::move(pending2);
    if (fetch.status != 0)
        co_return;
    const QStringList merge {QStringLiteral("merge"), QStringLiteral("--ff-only"), QStringLiteral("--quiet"), fetched};
    auto pending3 = gitIn(folder, merge, quickSeconds);
    co_await std::move(pending3);
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& folder)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return false;
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

PullCheckouts::PullCheckouts(Overlays& overlays, Launcher launcher, QObject* parent)
    : QObject(parent)
    , m_overlays(overlays)
    , m_launcher(std::move(launcher))
{
    if (!m_launcher.start)
        m_launcher.start = startDetached;
    if (!m_launcher.reveal)
        m_launcher.reveal = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    if (!m_launcher.folderOf)
        m_launcher.folderOf = pullCheckoutPath;
}

QCoro::Task<> PullCheckouts::checkOut(QString address, qint64 number, QString folder)
{
    if (!fetchableAddress(address))
        throw CheckoutFailure {QStringLiteral("Couldn't check out ") + numberText(number)
            + QStringLiteral(": the repository's address isn't one to fetch from")};
    auto pending = QFileInfo::exists(folder + QStringLiteral("/.git")) ? updateCheckout(address, number, folder)
                                                                       : makeCheckout(address, number, folder);
    co_await std::move(pending);
}

QCoro::Task<> PullCheckouts::remove(QString folder)
{
    if (!QFileInfo::exists(folder))
        throw CheckoutFailure {QStringLiteral("There's no local checkout at ") + folder};
    auto pending = gitStatus(folder);
    const Shell::Result status = co_await std::move(pending);
    if (status.status != 0 || !status.out.trimmed().isEmpty())
        throw CheckoutFailure {QStringLiteral("It has changes that aren't committed. Commit or discard them first.")};
    if (!QDir(folder).removeRecursively())
        throw CheckoutFailure {QStringLiteral("Couldn't remove ") + folder};
}

QStringList PullCheckouts::filesToOpen(const QString& folder, const QStringList& files)
{
    const QString root = QDir::cleanPath(folder) + u'/';
    QStringList kept;
    for (const QString& file : files) {
        // A path that climbs out of the folder is not the pull request's.
        const QString path = QDir::cleanPath(root + file);
        if (!path.startsWith(root) || !QFileInfo::exists(path))
            continue;
        kept.append(path);
        if (kept.size() == filesHandedOver)
            break;
    }
    return kept;
}

QCoro::Task<> PullCheckouts::openCheckout(Conversation item, GHRepo repo, std::optional<LocalApp> app, QStringList files)
{
    QPointer self(this);
    const qint64 number = item.number;
    m_overlays.showToast(QStringLiteral("Checking out ") + numberText(number) + QStringLiteral("…"));
    const std::optional<QString> folder = m_launcher.folderOf(repo.fullName, number);
    if (!folder) {
        m_overlays.showToast(QStringLiteral("Couldn't check out ") + numberText(number) + QStringLiteral(": ")
            + repo.fullName + QStringLiteral(" isn't a repository name"));
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto pending = checkOut(repo.cloneUrl, number, *folder);
        co_await std::move(pending);
    } catch (const CheckoutFailure& error) {
        failure = error.text;
    }
    if (!self)
        co_return;
    if (failure) {
        m_overlays.showToast(*failure);
        co_return;
    }
    if (app) {
        // Editors get the folder and the changed files; a terminal opens in the folder.
        const QStringList arguments = app->terminal ? QStringList() : QStringList {*folder} + filesToOpen(*folder, files);
        // An app that is not installed any more opens nothing and is not remembered.
        if (app->cli && m_launcher.start(*app->cli, arguments, *folder))
            Defaults::shared().set(QStringLiteral("openWith"), app->id);
    } else {
        m_launcher.reveal(*folder);
    }
    QString shown = *folder;
    shown.replace(QDir::homePath(), QStringLiteral("~"));
    m_overlays.showToast(numberText(number) + QStringLiteral(" is checked out in ") + shown);
}

QCoro::Task<> PullCheckouts::removeCheckout(Conversation item, GHRepo repo)
{
    QPointer self(this);
    const qint64 number = item.number;
    const std::optional<QString> folder = m_launcher.folderOf(repo.fullName, number);
    std::optional<QString> failure;
    if (!folder) {
        failure = repo.fullName + QStringLiteral(" isn't a repository name");
    } else {
        try {
            auto pending = remove(*folder);
            co_await std::move(pending);
        } catch (const CheckoutFailure& error) {
            failure = error.text;
        }
    }
    if (!self)
        co_return;
    m_overlays.showToast(failure ? *failure : QStringLiteral("Removed the local checkout of ") + numberText(number));
}
