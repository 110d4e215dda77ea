/*
 * Presses a global hot key on a private X server and checks, over a plain xcb connection, that the
 * application's window ends up with the input focus and above the window that had it. SetUp()
 * finds the tools, starts the server and connects; the test then starts the application, covers it
 * with a window of its own and sends the keys with xdotool. startDisplay() fills `display`, which
 * the xcb connection, the application and xdotool all depend on. startApp() must come before
 * takeTheKeyboard(), or the test's window would not be the one on top.
 */
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb hands out replies as malloc'ed memory that the caller must free. The deleter is a function
// pointer, so each construction has to pass &std::free along with the reply.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// An X display of the test's own (Xvfb, no window manager), the
// application running on it with the xcb platform, and a window of the
// test's own that holds the keyboard before the hot key is pressed.
class GlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        // Skipping here leaves the connection null and both processes unstarted. TearDown() runs
        // all the same, which is why it checks each of them first.
        if (xvfb.isEmpty() || xdotool.isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(folder.isValid());
        startDisplay();
        // startDisplay() returns nothing; it reports failure by leaving `display` empty.
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        // xcb_connect() returns an object even when it fails, so the outcome is read with
        // xcb_connection_has_error() and not by a null check.
        connection = xcb_connect(display.toLatin1().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    void TearDown() override
    {
        // The clients go before the server: first the application, then the test's connection, and
        // Xvfb last.
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        if (connection)
            xcb_disconnect(connection);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
    }

    void startDisplay()
    {
        // bounded(800) yields 0 to 799, so the display numbers run from 100 to 899. A number whose
        // socket already exists belongs to another server and uses up one of the 20 tries.
        for (int attempt = 0; attempt < 20 && display.isEmpty(); ++attempt) {
            const int number = 100 + QRandomGenerator::global()->bounded(800);
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket))
                continue;
            server.start(xvfb,
                {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // The wait ends on the socket or on the server's exit. The second check is needed
            // because the socket may belong to another server that took the number first, in which
            // case this Xvfb has exited.
            if (waitUntil([&] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; })
                && server.state() == QProcess::Running)
                display = QStringLiteral(":%1").arg(number);
        }
    }

    // The application on the display, signed out: its window shows the
    // loading screen, which is all the hot key needs.
    void startApp()
    {
        const QString home = folder.filePath(QStringLiteral("home"));
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        // The XDG rules want the runtime directory open to its owner alone, whatever the umask
        // gave it.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // The inherited environment may come from a Wayland session; naming the platform makes Qt
        // use X and so the test's display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QUILLMORE_GH"), folder.filePath(QStringLiteral("no-gh")));
        // No session bus: nothing is served, and no bus is started for it.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(QUILLMORE_PROGRAM), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        // A started process has no window yet, so this polls xdotool until one is visible.
        ASSERT_TRUE(waitUntil([&] { return !appWindows().isEmpty(); }, 30000)) << "the window never showed";
    }

    // Gives what xdotool printed. A tool that fails or takes too long shows up as empty or short
    // output, which appWindows() turns into an empty or short list.
    QString run(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(env);
        tool.start(xdotool, arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    QList<xcb_window_t> appWindows()
    {
        QList<xcb_window_t> windows;
        // xdotool prints one decimal id per line, so "12\n34\n" becomes 12 and 34. Skipping empty
        // parts drops the piece after the last newline, which would otherwise count as window 0.
        const QStringList ids = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                        QString::number(app.processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            windows.append(id.toUInt());
        return windows;
    }

    // A mapped window of the test's own, over the application's, with the keyboard.
    xcb_window_t takeTheKeyboard()
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // The window is as large as the screen Xvfb was started with, so it covers the application
        // wherever that was placed.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1280, 800, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // X refuses the focus to a window that isn't viewable, so mapping comes first. With no
        // window manager to intercept it, the map takes effect before the server handles the next
        // request.
        xcb_map_window(connection, window);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return window;
    }

    xcb_window_t focus()
    {
        // Asking for the reply blocks until the server answers. An error gives a null reply and
        // then XCB_NONE, which equals no real window, so a waiting caller keeps polling.
        XcbReply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
        return reply ? reply->focus : XCB_NONE;
    }

    // The top-level windows from bottom to top.
    QList<xcb_window_t> stacking()
    {
        XcbReply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
        QList<xcb_window_t> windows;
        if (!reply)
            return windows;
        // The children lie inside the reply's own memory, so they are copied out before the reply
        // is freed.
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i)
            windows.append(children[i]);
        return windows;
    }

    // Declared before the processes and so destroyed after them: the directory is removed once
    // they are gone.
    QTemporaryDir folder;
    QString xvfb;
    QString xdotool;
    QString display;
    QProcess server;
    QProcess app;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

TEST_F(GlobalHotKeyTest, CtrlAltKFromAnotherWindowRaisesTheMainWindowWithTheKeyboard)
{
    startApp();
    const xcb_window_t mainWindow = appWindows().first();
    const xcb_window_t other = takeTheKeyboard();
    // Both conditions have to hold before the key is pressed. Otherwise the checks at the end
    // could pass without the hot key doing anything.
    ASSERT_TRUE(waitUntil([&] { return focus() == other; }));
    ASSERT_GT(stacking().indexOf(other), stacking().indexOf(mainWindow));

    // With no window named, xdotool sends the keys through the XTEST extension, so the server
    // treats them as real key presses and key grabs see them.
    run({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});

    EXPECT_TRUE(waitUntil([&] { return focus() == mainWindow; })) << "the keyboard stayed with the other window";
    EXPECT_GT(stacking().indexOf(mainWindow), stacking().indexOf(other)) << "the main window is not in front";
}

}
