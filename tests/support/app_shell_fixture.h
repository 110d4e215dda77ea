#pragma once

#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "inbox/inbox_cache.h"
#include "test_network_monitor.h"
#include "platform/defaults.h"
#include "maker/app_version.h"
#include "settings/whats_new.h"
#include "support/api_stand_in.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/kit_label.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The texts a screen shows, as given to its labels.
// Starts the next application as on a first run: no requests recorded, no
// inbox cache, no repository picked; but, as for a person who ran this
// version before, past the welcome screen (which has tests of its own) and
// its what's-new card.
inline void forgetLastRun()
{
    apiStandIn().clearRequests();
    Defaults::shared().set(QStringLiteral("welcomed"), true);
    Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), appVersion());
    QFile::remove(inboxCachePath());
    Defaults::shared().remove(QStringLiteral("repo"));
    Defaults::shared().remove(QStringLiteral("recentRepos"));
    // A test that put missions beside each repository must not narrow the next one's pages.
    Defaults::shared().remove(QStringLiteral("missionsInOnePlace"));
}

inline QStringList textsOf(const QWidget* screen)
{
    QStringList texts;
    for (const KitLabel* label : screen->findChildren<KitLabel*>())
        texts.append(label->givenText());
    return texts;
}

// The whole application against the API stand-in, with a fake gh that prints
// a token and a fake login shell. GitHub knows "mona" with mona/app and
// mona/lib, one open issue each.
class AppShellTest : public ::testing::Test {
public:
    using Kind = Session::Phase::Kind;

protected:
    AppShellTest()
    {
        forgetLastRun();
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_shell\n"});
        apiStandIn().route(
            "GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("mona"))));
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200,
                QJsonArray{Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z")),
                    Records::repoJson(QStringLiteral("mona/lib"), 3, QStringLiteral("2025-01-01T00:00:00Z"))}));
        for (const QString& name : {QStringLiteral("mona/app"), QStringLiteral("mona/lib")})
            apiStandIn().route("GET", QStringLiteral("/repos/%1/issues").arg(name),
                StandIn::json(200,
                    QJsonArray{
                        Records::issueJson(2, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), name)}));
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route(
            "GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
        apiStandIn().route("GET", QStringLiteral("/emojis"), StandIn::json(200, QJsonObject{}));
    }

    void makeApp()
    {
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network});
    }

    RootView& window() { return app->window(); }
    Session& session() { return app->model().session(); }
    Navigation& navigation() { return app->model().navigation(); }
    Overlays& overlays() { return app->model().overlays(); }

    void startAndWaitFor(Kind kind)
    {
        app->start();
        ASSERT_TRUE(waitUntil([&] { return session().phase().kind == kind && !session().retrying(); }));
    }

    // A key press as the window system delivers it: to an open menu, else
    // to the focused widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = QApplication::activePopupWidget();
        if (!focus)
            focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window(), key, modifiers);
        settleChanges();
    }

    // What `presses` presses of Tab reach from where the keyboard is: each
    // stop, and a line for each one a screen reader can't name or whose look
    // doesn't change while it holds the keyboard (no ring, no caret).
    struct TabWalk {
        QList<QPointer<QWidget>> stops;
        QStringList faults;
    };
    TabWalk walkTab(int presses)
    {
        TabWalk walk;
        QImage ringed;
        for (int i = 0; i <= presses; ++i) {
            press(Qt::Key_Tab);
            QWidget* stop = QApplication::focusWidget();
            const QPointer<QWidget> before = walk.stops.value(walk.stops.size() - 1);
            if (before && before != stop && before->isVisible() && before->grab().toImage() == ringed)
                walk.faults << describe(before) + QStringLiteral(" shows no ring");
            if (i == presses)
                break;
            if (!stop) {
                walk.faults << QStringLiteral("a stop without a widget");
                continue;
            }
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stop);
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                walk.faults << describe(stop) + QStringLiteral(" has no name");
            walk.stops << stop;
            ringed = stop->grab().toImage();
        }
        return walk;
    }

    static QString describe(const QWidget* widget)
    {
        return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
            + widget->accessibleName();
    }

    // GitHub lists mona/app with the right to push to it.
    void mayPushToApp()
    {
        QJsonObject app = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        app.insert("permissions", QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200,
                QJsonArray{
                    app, Records::repoJson(QStringLiteral("mona/lib"), 3, QStringLiteral("2025-01-01T00:00:00Z"))}));
    }

    // A click on the middle of a shown widget, as the window system delivers it.
    void clickOn(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        settleChanges();
    }

    // The main window shown, active and drawn, as the user sees it.
    void activate()
    {
        window().show();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void clickAt(QWidget* target, QPoint at)
    {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, target->mapTo(&window(), at));
        settleChanges();
    }

    // Starts the application at `size` and clicks the conversation `id` in
    // the repository's issues.
    void openFromIssues(const QString& id, QSize size)
    {
        makeApp();
        app->start();
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        window().resize(size);
        ASSERT_NO_FATAL_FAILURE(activate());
        auto* screen = window().findChild<ConversationsScreen*>();
        ASSERT_NE(screen, nullptr);
        clickAt(screen->tabs(), screen->tabs()->tabFrame(ListTab::issues).center().toPoint());
        std::optional<QRectF> frame;
        ASSERT_TRUE(waitUntil([&] {
            frame = screen->listView()->frameOf(id);
            return frame.has_value();
        }));
        clickAt(screen->listView()->viewport(), frame->center().toPoint());
    }

    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    QString ghPath;
    ManualClock clock;
    TestNetworkMonitor network;
    std::unique_ptr<QuillmoreApp> app;
};
