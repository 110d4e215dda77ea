#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// What a fake program does, in this order: record its arguments, start a
// sleeping grandchild, take its standard input, sleep, print, run the extra
// script, sleep, then exit or kill itself. Filled with designated initialisers:
//   FakeProgram{.name = "gh", .standardOutput = "[]", .exitCode = 1}
struct FakeProgram {
    enum class Input {
        Ignore, // standard input is left unread
        Copy, // read to its end, then kept as one record of FakePrograms::input(name)
        AppendLines, // each line kept as a record of input(name) as it arrives
    };

    QString name{};
    // Written exactly: no line break is added, any bytes are allowed.
    QByteArray standardOutput{};
    QByteArray standardError{};
    Input input = Input::Ignore;
    double sleepBeforeOutputSeconds = 0;
    double sleepAfterOutputSeconds = 0;
    bool ignoreSigterm = false;
    // Starts "sleep" in the background (it keeps the output pipes open) and
    // records its pid for FakePrograms::grandchildPid(name).
    bool startSleepingGrandchild = false;
    // The grandchild leaves the program's session and process group (setsid)
    // and ignores SIGTERM.
    bool grandchildLeavesGroup = false;
    // Records each invocation's arguments for FakePrograms::invocations(name).
    bool recordArguments = false;
    int exitCode = 0;
    // When non-zero, the program kills itself with this signal instead of exiting.
    int killWithSignal = 0;
    // Shell commands run after printing; $FAKE_DIR is the programs' folder.
    // Two shell functions are at hand, so that a test never reads a file the
    // program is still writing: `save_file PATH` writes its standard input to
    // PATH whole (readers see the old file or the new one), and `record_input`
    // adds its standard input whole to what FakePrograms::input(name) returns.
    QByteArray script{};
};

// Fake programs: /bin/sh scripts in a private temporary folder (0700) that is
// first on PATH while the object lives; the destructor restores PATH and kills
// any sleeping grandchild still running. Create, use and destroy on one thread
// (the test's), and nest instances only in stack order, as PATH is process-wide.
//
// What the programs record may be read at any time, also while runs (even many
// at once) are writing: arguments and input are written aside and then linked
// into their folder under the next free number, and grandchild pids are lines
// appended in one write each, so a reader sees a record whole or not at all,
// in the order the records were finished.
class FakePrograms {
public:
    FakePrograms();
    ~FakePrograms();
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    // Writes (or rewrites) the program and returns its path.
    QString add(const FakeProgram& program);

    QString path() const;
    QString programPath(const QString& name) const;

    // What the program's runs kept of their standard input, in order; empty when nothing.
    QByteArray input(const QString& name) const;
    // The arguments of each recorded run, in order, byte for byte (as UTF-8).
    QList<QStringList> invocations(const QString& name) const;
    // The pid of the program's latest grandchild, once recorded.
    std::optional<qint64> grandchildPid(const QString& name) const;

    // Whether the process exists and is not a zombie.
    static bool isRunning(qint64 pid);

private:
    QString dataFile(const QString& name, const QString& suffix) const;
    // The full path of a system tool, found on the PATH from before the fakes.
    QString systemTool(const QString& name) const;
    QList<QByteArray> records(const QString& folder) const;
    QList<qint64> grandchildPids(const QString& name) const;

    QTemporaryDir m_dir;
    QByteArray m_previousPath;
    bool m_hadPath = false;
    QStringList m_names;
};
