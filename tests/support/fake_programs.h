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
        Copy, // read to its end into FakePrograms::inputFile(name)
        AppendLines, // each line appended to inputFile(name) as it arrives
    };

    QString name {};
    // Written exactly: no line break is added, any bytes are allowed.
    QByteArray standardOutput {};
    QByteArray standardError {};
    Input input = Input::Ignore;
    double sleepBeforeOutputSeconds = 0;
    double sleepAfterOutputSeconds = 0;
    bool ignoreSigterm = false;
    // Starts "sleep" in the background (it keeps the output pipes open) and
    // writes its pid to FakePrograms::grandchildPidFile(name).
    bool startSleepingGrandchild = false;
    // Appends each invocation's arguments to FakePrograms::argumentsFile(name).
    bool recordArguments = false;
    int exitCode = 0;
    // When non-zero, the program kills itself with this signal instead of exiting.
    int killWithSignal = 0;
    // Shell commands run after printing; $FAKE_DIR is the programs' folder.
    QByteArray script {};
};

// Fake programs: /bin/sh scripts in a private temporary folder (0700) that is
// first on PATH while the object lives; the destructor restores PATH and kills
// any sleeping grandchild still running. Create, use and destroy on one thread
// (the test's), and nest instances only in stack order, as PATH is process-wide.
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

    QString inputFile(const QString& name) const;
    QString argumentsFile(const QString& name) const;
    QString grandchildPidFile(const QString& name) const;

    // What the program's runs wrote to inputFile(); empty when nothing.
    QByteArray input(const QString& name) const;
    // The arguments of each recorded run, in order, byte for byte (as UTF-8).
    QList<QStringList> invocations(const QString& name) const;
    // The pid of the program's latest grandchild, once written.
    std::optional<qint64> grandchildPid(const QString& name) const;

    // Whether the process exists and is not a zombie.
    static bool isRunning(qint64 pid);

private:
    QString dataFile(const QString& name, const QString& suffix) const;

    QTemporaryDir m_dir;
    QByteArray m_previousPath;
    bool m_hadPath = false;
    QStringList m_names;
};
