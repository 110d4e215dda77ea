// How fast the application shows its main window, and how much memory it
// holds once signed in. Run without arguments; it starts itself as child
// processes in a private home folder and prints:
//   - the time from process start to the first painted main window with the
//     inbox cache present and a login shell that takes 300 ms, as a ratio to a
//     bare QMainWindow program's time to its first paint, both medians of the
//     same run, and as a ratio to the same window showing one label;
//   - the resident memory of the application after its first sync against
//     the GitHub stand-in.

#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "platform/app_folders.h"
#include "process/shell_env.h"
#include "standin/github_stand_in.h"
#include "support/records.h"
#include "ui/kit/fonts_ahead.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 7;

// Prints "painted" once the frame in which `widget` first paints is painted
// and handed to the window system, then quits. Waiting for the event after
// the paint instead would count whatever else the loop had waiting.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* widget)
        : m_widget(widget)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done)
            return false;
        if (event->type() == QEvent::Paint && watched == m_widget) {
            m_seen = true;
            return false;
        }
        const bool frame = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (!frame || m_inFrame || !watched->isWindowType()
            || watched != static_cast<QObject*>(m_widget->window()->windowHandle()))
            return false;
        // The window paints its widgets while it takes this event.
        m_inFrame = true;
        watched->event(event);
        m_inFrame = false;
        if (m_seen) {
            m_done = true;
            std::puts("painted");
            std::fflush(stdout);
            QApplication::exit(0);
        }
        return true;
    }

private:
    QWidget* m_widget;
    bool m_seen = false;
    bool m_inFrame = false;
    bool m_done = false;
};

QString residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).simplified());
    }
    return QStringLiteral("unknown");
}

int bare(int argc, char** argv, bool withText)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1320, 810);
    // A window with one line of text also loads the font database and shapes a text.
    if (withText)
        window.setCentralWidget(new QLabel(QStringLiteral("Quillmore")));
    FirstPaint watch(&window);
    window.show();
    return QApplication::exec();
}

int application(int argc, char** argv, bool untilSynced)
{
    // As the application's main() does.
    readyFontsWorker();
    QApplication app(argc, argv);
    loadFontsAhead();
    ShellEnv::shared().rememberIn(AppFolders::caches() + QStringLiteral("/login-path"));
    QuillmoreApp quillmore(AppModel::Setup{.ghOptions = GhOptions{.candidates = {qEnvironmentVariable("BENCH_GH")}}});
    std::unique_ptr<FirstPaint> watch;
    if (untilSynced) {
        // The inbox cache is kept for the repository the user picked; the
        // pick outlives the run, so the later runs open on it.
        quillmore.model().repositories().setSelectedRepo(QStringLiteral("mona/repo-1"));
        // After the model's own answer to the sync, which writes the inbox cache.
        QObject::connect(&quillmore.model().repositories(), &Repositories::synced, &app, [&] {
            quillmore.model().fileWriter().flush();
            std::printf("rss %s\n", qPrintable(residentMemory()));
            std::fflush(stdout);
            QApplication::exit(0);
        });
    } else {
        // The main view, not the loading screen, is the window to wait for.
        QObject::connect(&quillmore.model().session(), &Session::phaseChanged, &app, [&] {
            if (quillmore.window().mainView() && !watch)
                watch = std::make_unique<FirstPaint>(quillmore.window().mainView());
        });
    }
    quillmore.start();
    return QApplication::exec();
}

// Runs this program with `mode`; the milliseconds to its first line and the line.
std::pair<qint64, QByteArray> runChild(const QString& mode, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (child.canReadLine())
            loop.quit();
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    const QByteArray line = child.readLine().trimmed();
    child.waitForFinished(10000);
    return {elapsed, line};
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A shell script at `path` that runs `body`; the path.
QString script(const QString& path, const QByteArray& body)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ExeOwner | QFile::ReadOwner);
    return path;
}

int driver(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString gh = script(home.filePath(QStringLiteral("gh")), "echo gho_bench\n");
    // A login shell as slow as one with a version manager and a prompt framework.
    const QString shell = script(home.filePath(QStringLiteral("login-shell")),
        "sleep 0.3\nprintf '\\n__QUILLMORE_PATH__%s__END__\\n' \"$PATH\"\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BENCH_GH"), gh);
    environment.insert(QStringLiteral("SHELL"), shell);

    GitHubStandIn github;
    github.route("GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("mona"))));
    QJsonArray repos;
    for (int i = 1; i <= 30; ++i)
        repos.append(Records::repoJson(QStringLiteral("mona/repo-%1").arg(i), i,
            QStringLiteral("2026-01-%1T00:00:00Z").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))));
    github.route("GET", QStringLiteral("/user/repos"), StandIn::json(200, repos));
    for (int i = 1; i <= 30; ++i) {
        const QString name = QStringLiteral("mona/repo-%1").arg(i);
        github.route("GET", QStringLiteral("/repos/%1/issues").arg(name), [name](const RecordedRequest& request) {
            QJsonArray issues;
            const bool open = request.queryItem(QStringLiteral("state")) == QStringLiteral("open");
            for (int n = 1; n <= 100; ++n)
                issues.append(Records::issueJson(n, open ? QStringLiteral("open") : QStringLiteral("closed"),
                    QStringLiteral("2026-01-09T00:00:00Z"), name));
            return StandIn::json(200, issues);
        });
    }
    github.route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
    github.route("GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
    environment.insert(QStringLiteral("QUILLMORE_API_ROOT"), github.baseUrl());

    // The first sync, against the stand-in; it leaves the inbox cache behind.
    const QByteArray rss = runChild(QStringLiteral("--synced"), environment).second;
    QDirIterator cache(home.path(), {QStringLiteral("inbox-cache.json")}, QDir::Files, QDirIterator::Subdirectories);
    const bool cached = cache.hasNext();

    QList<qint64> bareTimes;
    QList<qint64> textTimes;
    QList<qint64> appTimes;
    for (int i = 0; i < runs; ++i) {
        bareTimes.append(runChild(QStringLiteral("--bare"), environment).first);
        textTimes.append(runChild(QStringLiteral("--bare-text"), environment).first);
        appTimes.append(runChild(QStringLiteral("--cached"), environment).first);
    }
    const qint64 bareMedian = median(bareTimes);
    const qint64 textMedian = median(textTimes);
    const qint64 appMedian = median(appTimes);
    std::printf("first paint, bare QMainWindow: %lld ms (median of %d)\n", qint64(bareMedian), runs);
    std::printf("first paint, QMainWindow with one label: %lld ms (median of %d)\n", qint64(textMedian), runs);
    std::printf("first paint, main window with the inbox cache (%s): %lld ms (median of %d)\n",
        cached ? "present" : "missing", qint64(appMedian), runs);
    std::printf("ratio: %.2f\n", double(appMedian) / double(qMax<qint64>(bareMedian, 1)));
    std::printf("ratio to the window with one label: %.2f\n", double(appMedian) / double(qMax<qint64>(textMedian, 1)));
    std::printf(
        "resident memory after the first sync: %s\n", rss.startsWith("rss ") ? rss.mid(4).constData() : "unknown");
    return 0;
}

}

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--bare" || mode == "--bare-text")
        return bare(argc, argv, mode == "--bare-text");
    if (mode == "--cached" || mode == "--synced")
        return application(argc, argv, mode == "--synced");
    return driver(argc, argv);
}
