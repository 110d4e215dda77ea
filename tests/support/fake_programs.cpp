#include "fake_programs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// Single quotes keep every byte but the quote itself literal in sh.
QByteArray shellQuote(const QString& text)
{
    QByteArray quoted = text.toLocal8Bit();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.setPermissions(permissions))
        ADD_FAILURE() << "Could not write " << path.toStdString() << ": " << file.errorString().toStdString();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FakePrograms::FakePrograms()
    : m_dir(QDir::tempPath() + QStringLiteral("/quillmore-fakes-XXXXXX"))
{
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "Could not make a temporary folder: " << m_dir.errorString().toStdString();
        return;
    }
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_hadPath = qEnvironmentVariableIsSet("PATH");
    m_previousPath = qgetenv("PATH");
    QByteArray path = QFile::encodeName(m_dir.path());
    if (!m_previousPath.isEmpty())
        path += ':' + m_previousPath;
    qputenv("PATH", path);
}

FakePrograms::~FakePrograms()
{
    if (m_hadPath)
        qputenv("PATH", m_previousPath);
    else
        qunsetenv("PATH");
    for (const QString& name : std::as_const(m_names)) {
        const std::optional<qint64> pid = grandchildPid(name);
        if (pid && isRunning(*pid))
            ::kill(static_cast<pid_t>(*pid), SIGKILL);
    }
}

QString FakePrograms::path() const
{
    return m_dir.path();
}

QString FakePrograms::programPath(const QString& name) const
{
    return m_dir.filePath(name);
}

QString FakePrograms::dataFile(const QString& name, const QString& suffix) const
{
    return m_dir.filePath(QStringLiteral(".%1.%2").arg(name, suffix));
}

QString FakePrograms::inputFile(const QString& name) const
{
    return dataFile(name, QStringLiteral("input"));
}

QString FakePrograms::argumentsFile(const QString& name) const
{
    return dataFile(name, QStringLiteral("arguments"));
}

QString FakePrograms::grandchildPidFile(const QString& name) const
{
    return dataFile(name, QStringLiteral("grandchild"));
}

QString FakePrograms::add(const FakeProgram& program)
{
    constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString outputFile = dataFile(program.name, QStringLiteral("stdout"));
    const QString errorFile = dataFile(program.name, QStringLiteral("stderr"));
    writeFile(outputFile, program.standardOutput, privateFile);
    writeFile(errorFile, program.standardError, privateFile);

    QByteArray script = "#!/bin/sh\nFAKE_DIR=" + shellQuote(path()) + "\nexport FAKE_DIR\n";
    if (program.ignoreSigterm)
        script += "trap '' TERM\n";
    if (program.recordArguments) {
        // A run is its argument count on a line, then each argument ended by a NUL.
        const QByteArray file = shellQuote(argumentsFile(program.name));
        script += "{ printf '%s\\n' \"$#\"; for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done; } >> "
            + file + "\n";
    }
    if (program.startSleepingGrandchild)
        script += "sleep 600 &\necho $! > " + shellQuote(grandchildPidFile(program.name)) + "\n";
    switch (program.input) {
    case FakeProgram::Input::Ignore:
        break;
    case FakeProgram::Input::Copy:
        script += "cat > " + shellQuote(inputFile(program.name)) + "\n";
        break;
    case FakeProgram::Input::AppendLines:
        script += "while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\" >> "
            + shellQuote(inputFile(program.name)) + "; done\n";
        break;
    }
    if (program.sleepBeforeOutputSeconds > 0)
        script += "sleep " + QByteArray::number(program.sleepBeforeOutputSeconds) + "\n";
    script += "cat " + shellQuote(outputFile) + "\ncat " + shellQuote(errorFile) + " >&2\n";
    if (!program.script.isEmpty())
        script += program.script + "\n";
    if (program.sleepAfterOutputSeconds > 0)
        script += "sleep " + QByteArray::number(program.sleepAfterOutputSeconds) + "\n";
    if (program.killWithSignal != 0)
        script += "kill -" + QByteArray::number(program.killWithSignal) + " $$\n";
    script += "exit " + QByteArray::number(program.exitCode) + "\n";

    const QString executable = programPath(program.name);
    writeFile(executable, script, privateFile | QFileDevice::ExeOwner);
    if (!m_names.contains(program.name))
        m_names.append(program.name);
    return executable;
}

QByteArray FakePrograms::input(const QString& name) const
{
    return readFile(inputFile(name));
}

QList<QStringList> FakePrograms::invocations(const QString& name) const
{
    const QByteArray record = readFile(argumentsFile(name));
    QList<QStringList> runs;
    qsizetype at = 0;
    while (at < record.size()) {
        const qsizetype lineEnd = record.indexOf('\n', at);
        if (lineEnd < 0)
            break;
        const int count = record.mid(at, lineEnd - at).toInt();
        at = lineEnd + 1;
        QStringList arguments;
        for (int i = 0; i < count; ++i) {
            const qsizetype end = record.indexOf('\0', at);
            if (end < 0)
                break;
            arguments.append(QString::fromUtf8(record.mid(at, end - at)));
            at = end + 1;
        }
        runs.append(arguments);
    }
    return runs;
}

std::optional<qint64> FakePrograms::grandchildPid(const QString& name) const
{
    bool ok = false;
    const qint64 pid = readFile(grandchildPidFile(name)).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

bool FakePrograms::isRunning(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    // A killed process whose parent has not reaped it yet is a zombie: gone for our purposes.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName >= 0 && stat.mid(afterName + 2, 1) != "Z";
}
