#pragma once

#include "support/task_wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/prctl.h>

// The demo program, stopped and waited for when the application object
// deletes it at the end of the test program, and killed by the system when
// the test program dies first (an abort), so it never holds the test's output
// open after it.
class DemoProgram : public QProcess {
public:
    using QProcess::QProcess;
    ~DemoProgram() override
    {
        kill();
        waitForFinished();
    }
};

// The demo's GitHub as ./dev run starts it: the demo program, running for
// the whole test program, with the client's QUILLMORE_API_ROOT pointed at it
// (the client reads it once, so nothing else in the program may set it).
inline QString demoApiRoot()
{
    static const QString root = [] {
        auto* demo = new DemoProgram(QCoreApplication::instance());
        demo->setProgram(QStringLiteral(QUILLMORE_DEMO_PROGRAM));
        demo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        demo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        demo->start();
        while (!demo->canReadLine() && demo->waitForReadyRead(30000)) { }
        const QString line = QString::fromUtf8(demo->readLine()).trimmed();
        if (line.isEmpty())
            ADD_FAILURE() << "The demo program printed no address";
        qputenv("QUILLMORE_API_ROOT", line.toUtf8());
        return line;
    }();
    return root;
}

// What the demo's gh answers to `gh auth token`.
inline QString demoGhToken()
{
    QProcess gh;
    gh.start(QStringLiteral(QUILLMORE_DEMO_GH), {QStringLiteral("auth"), QStringLiteral("token")});
    gh.waitForFinished(30000);
    return QString::fromUtf8(gh.readAllStandardOutput()).trimmed();
}
