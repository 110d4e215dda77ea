#include "fake_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

namespace {

// Single quotes keep every byte but the quote itself literal in sh.
QByteArray shellQuote(const QString& text)
{
    QByteArray quoted = text.toLocal8Bit();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

// Writes the file aside and renames it into place, so that a run starting
// meanwhile reads the old program or the new one, never half of one.
void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.writing-XXXXXX"));
    // Closed before the rename: a program still open for writing cannot be run.
    const bool written =
        file.open() && file.write(bytes) == bytes.size() && file.setPermissions(permissions) && file.flush();
    file.close();
    if (!written
        || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        ADD_FAILURE() << "Could not write " << path.toStdString() << ": " << file.errorString().toStdString();
        return;
    }
    file.setAutoRemove(false);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shell functions every fake starts with. A record goes to a hidden file
// first and is then hard-linked under the next free number: link() fails when
// the name is taken, so runs at once never share a number, and the numbers
// stay dense because none is ever removed. The tools are called by their full
// paths, as some tests run the fakes with a PATH of little more than the fakes.
const QByteArray recordFunctions = R"(save_file() {
    "$fake_cat" > "$1.partial.$$" && "$fake_mv" -f "$1.partial.$$" "$1"
}
fake_record() {
    fake_folder=$1
    "$fake_cat" > "$fake_folder/.partial.$$" || return
    set -- "$fake_folder"/*
    fake_number=$#
    [ -e "$1" ] || fake_number=0
    until fake_number=$((fake_number + 1)); "$fake_ln" "$fake_folder/.partial.$$" "$fake_folder/$fake_number" 2>/dev/null; do
        [ -e "$fake_folder/$fake_number" ] || { echo "fake: cannot record in $fake_folder" >&2; break; }
    done
    "$fake_rm" -f "$fake_folder/.partial.$$"
}
)";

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
        for (const qint64 pid : grandchildPids(name)) {
            if (isRunning(pid))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

QString FakePrograms::path() const { return m_dir.path(); }

QString FakePrograms::programPath(const QString& name) const { return m_dir.filePath(name); }

QString FakePrograms::systemTool(const QString& name) const
{
    const QStringList folders = QFile::decodeName(m_previousPath).split(u':', Qt::SkipEmptyParts);
    const QString found = QStandardPaths::findExecutable(name, folders);
    if (found.isEmpty())
        ADD_FAILURE() << "No " << name.toStdString() << " on the PATH";
    return found.isEmpty() ? name : found;
}

QString FakePrograms::dataFile(const QString& name, const QString& suffix) const
{
    return m_dir.filePath(QStringLiteral(".%1.%2").arg(name, suffix));
}

QString FakePrograms::add(const FakeProgram& program)
{
    constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString outputFile = dataFile(program.name, QStringLiteral("stdout"));
    const QString errorFile = dataFile(program.name, QStringLiteral("stderr"));
    writeFile(outputFile, program.standardOutput, privateFile);
    writeFile(errorFile, program.standardError, privateFile);

    const QString inputs = dataFile(program.name, QStringLiteral("input"));
    const QString arguments = dataFile(program.name, QStringLiteral("arguments"));
    for (const QString& folder : {inputs, arguments})
        QDir().mkpath(folder);

    QByteArray script = "#!/bin/sh\nFAKE_DIR=" + shellQuote(path()) + "\nexport FAKE_DIR\n";
    for (const char* tool : {"cat", "ln", "mv", "rm"})
        script += "fake_" + QByteArray(tool) + '=' + shellQuote(systemTool(QString::fromLatin1(tool))) + '\n';
    script += recordFunctions + "record_input() { fake_record " + shellQuote(inputs) + "; }\n";
    if (program.ignoreSigterm)
        script += "trap '' TERM\n";
    if (program.recordArguments) {
        // A run's record is each argument ended by a NUL.
        script += "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done | fake_record " + shellQuote(arguments)
            + "\n";
    }
    if (program.startSleepingGrandchild) {
        // A pid and its line break go out in one write, so an appended line is
        // whole; recording it spawns nothing, which keeps tests of short time
        // limits clear of the machine's load.
        const QByteArray sleeper =
            program.grandchildLeavesGroup ? "setsid sh -c 'trap \"\" TERM; exec sleep 600' &\n" : "sleep 600 &\n";
        script += sleeper + "echo $! >> " + shellQuote(dataFile(program.name, QStringLiteral("grandchildren"))) + "\n";
    }
    switch (program.input) {
    case FakeProgram::Input::Ignore:
        break;
    case FakeProgram::Input::Copy:
        script += "record_input\n";
        break;
    case FakeProgram::Input::AppendLines:
        script += "while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\" | record_input; done\n";
        break;
    }
    if (program.sleepBeforeOutputSeconds > 0)
        script += "sleep " + QByteArray::number(program.sleepBeforeOutputSeconds) + "\n";
    script += "\"$fake_cat\" " + shellQuote(outputFile) + "\n\"$fake_cat\" " + shellQuote(errorFile) + " >&2\n";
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

QList<QByteArray> FakePrograms::records(const QString& folder) const
{
    QList<std::pair<qint64, QString>> numbered;
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        bool ok = false;
        const qint64 number = entry.toLongLong(&ok);
        if (ok)
            numbered.append({number, entry});
    }
    std::sort(numbered.begin(), numbered.end());
    QList<QByteArray> found;
    for (const auto& [number, entry] : std::as_const(numbered))
        found.append(readFile(folder + QLatin1Char('/') + entry));
    return found;
}

QByteArray FakePrograms::input(const QString& name) const
{
    return records(dataFile(name, QStringLiteral("input"))).join();
}

QList<QStringList> FakePrograms::invocations(const QString& name) const
{
    QList<QStringList> runs;
    for (const QByteArray& record : records(dataFile(name, QStringLiteral("arguments")))) {
        QStringList arguments;
        for (qsizetype at = 0; at < record.size();) {
            const qsizetype end = record.indexOf('\0', at);
            arguments.append(QString::fromUtf8(record.mid(at, end - at)));
            at = end + 1;
        }
        runs.append(arguments);
    }
    return runs;
}

QList<qint64> FakePrograms::grandchildPids(const QString& name) const
{
    const QByteArray lines = readFile(dataFile(name, QStringLiteral("grandchildren")));
    QList<qint64> pids;
    // A line still without its break is not whole yet.
    for (const QByteArray& line : lines.left(lines.lastIndexOf('\n') + 1).split('\n')) {
        bool ok = false;
        const qint64 pid = line.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    return pids;
}

std::optional<qint64> FakePrograms::grandchildPid(const QString& name) const
{
    const QList<qint64> pids = grandchildPids(name);
    return pids.isEmpty() ? std::nullopt : std::optional<qint64>(pids.constLast());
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
