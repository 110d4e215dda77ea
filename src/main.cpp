#include "app/command_line_tool.h"
#include "app/probed_application.h"
#include "app/quillmore_app.h"
#include "app/single_instance.h"
#include "desktop/command_request.h"
#include "github/old_url_cache.h"
#include "platform/app_folders.h"
#include "platform/bundle_info.h"
#include "platform/scratch_folder.h"
#include "platform/termination_signals.h"
#include "process/process_tree.h"
#include "process/run_ledger.h"
#include "process/shell_env.h"
#include "ui/kit/fonts_ahead.h"

#include <QApplication>
#include <QTextStream>
#include <QThreadPool>

#include <csignal>

int main(int argc, char* argv[])
{
    // A write to a pipe whose reader has gone fails instead of ending the run.
    std::signal(SIGPIPE, SIG_IGN);
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLineTool::isCommand(words)) {
        // A command from a terminal needs no display.
        QCoreApplication command(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CommandLineTool::run(QCoreApplication::arguments(), out, err);
    }
    // Orphans of runs become ours, to end with their runs.
    ProcessTree::becomeSubreaper();
    readyFontsWorker();
    ProbedApplication app(argc, argv);
    // The session's end, kill and a terminal's Ctrl-C quit as Quit does:
    // what is pending is saved and the agents' processes end with the run.
    TerminationSignals ending;
    QObject::connect(&ending, &TerminationSignals::received, &app, &QCoreApplication::quit);
    QApplication::setApplicationName(QLatin1String(bundle::name));
    QApplication::setApplicationVersion(QLatin1String(bundle::version));
    QApplication::setDesktopFileName(QStringLiteral("quillmore"));

    const QStringList arguments = QApplication::arguments();
    QList<QUrl> links = QuillmoreApp::linksIn(arguments);
    // What the global hot key does, for a shortcut of the desktop to run.
    if (arguments.contains(QStringLiteral("--raise")))
        links = {QuillmoreApp::raiseRequest()};
    // Started by the desktop's search: it serves the search without a
    // window, and leaves a running instance alone.
    const bool forSearch = arguments.contains(QStringLiteral("--search-provider"));
    const QString socketPath = SingleInstance::defaultSocketPath();
    if (!forSearch && SingleInstance::handOff(socketPath, links))
        return 0;
    SingleInstance instance(socketPath);
    if (!instance.listen() && forSearch)
        return 0;
    // Not before: a launch that hands its links over ends at once, and the
    // load must not outlive the application object.
    loadFontsAhead();

    clearOldURLCache();
    // What killed instances and commands left behind, the agents' processes
    // before any mission is shown.
    RunLedger::endLeftovers();
    ScratchFolder::sweep(ScratchFolder::rootPath());
    sweepCommandRequests(commandRequestsFolder(), QDateTime::currentDateTimeUtc());
    // The first sign-in of a run needn't wait for a slow login shell.
    ShellEnv::shared().rememberIn(AppFolders::caches() + QStringLiteral("/login-path"));

    int code = 0;
    {
        QuillmoreApp quillmore;
        quillmore.answer(instance);
        quillmore.startDesktopServices();
        quillmore.start(!forSearch);
        if (!links.isEmpty())
            quillmore.openLinks(links);
        code = QApplication::exec();
    }
    // What detached from a run and outlived it goes with the application.
    ProcessTree::endAdopted();
    // The pool's work (the font database's load in a run quit at once) must
    // end while the application object, which it uses, is still there.
    QThreadPool::globalInstance()->waitForDone();
    return code;
}
