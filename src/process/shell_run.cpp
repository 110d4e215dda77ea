#include "process/shell_run.h"

#include "process/child_process.h"
#include "process/shell_env.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

ShellRun::ShellRun(QString command, QString dir, QDateTime at, QObject* parent)
    : QObject(parent)
    , m_command(std::move(command))
    , m_dir(std::move(dir))
    , m_at(std::move(at))
{
}

// The process is our child, so it goes with us and takes its group along.
ShellRun::~ShellRun() = default;

QCoro::Task<> ShellRun::start(QString shell)
{
    QPointer<ShellRun> self(this);
    QCoro::Task<Shell::Environment> probe = ShellEnv::shared().environment();
    const Shell::Environment environment = co_await std::move(probe);
    if (!self)
        co_return;
    const ProcessGroup::Launch launch{shell, {QStringLiteral("-c"), m_command}, environment, m_dir};
    QString error;
    // One pipe for both streams: lines come in the order the command wrote them.
    ChildProcess* process = ChildProcess::start(launch, false, error, this, ChildProcess::ErrorStream::intoOutput);
    if (!process) {
        m_output = {QStringLiteral("couldn't start ") + QFileInfo(shell).fileName() + QStringLiteral(": ") + error};
        Q_EMIT changed();
        finish(-1);
        co_return;
    }
    m_process = process;
    connect(process, &ChildProcess::outputLines, this, &ShellRun::append);
    connect(process, &ChildProcess::finished, this, [this](int status, bool) { finish(status); });
    Q_EMIT changed();
}

void ShellRun::append(const QByteArrayList& lines)
{
    if (lines.isEmpty())
        return;
    // A flood of output is decoded only as far as it is kept.
    const qsizetype kept = std::min(lines.size(), maxLines);
    const qsizetype dropped = std::min(m_output.size(), m_output.size() + kept - maxLines);
    if (dropped > 0)
        m_output.remove(0, dropped);
    m_dropped += std::max<qsizetype>(0, dropped) + lines.size() - kept;
    for (qsizetype i = lines.size() - kept; i < lines.size(); ++i)
        m_output.append(QString::fromUtf8(lines.at(i)));
    Q_EMIT changed();
}

void ShellRun::finish(int status)
{
    if (m_exit)
        return;
    m_exit = status;
    m_endedAt = QDateTime::currentDateTimeUtc();
    m_process = nullptr;
    Q_EMIT changed();
}

void ShellRun::stop()
{
    if (!m_process || !m_process->isRunning())
        return;
    m_stopped = true;
    m_process->terminate();
    // A command that ignores SIGTERM still ends; the timer dies with the process.
    QTimer::singleShot(stopGraceMs, m_process.data(), &ChildProcess::kill);
    Q_EMIT changed();
}
