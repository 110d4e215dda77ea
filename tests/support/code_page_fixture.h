/*
 * Puts one repository page's state and a window around the same AppModel, so that tests can drive
 * a view through Qt key and mouse events. A test fills `column`, calls showWindow(), then uses
 * press() and click(), which process pending events before they return. One manual clock serves
 * the model and the overlay layer.
 */
#pragma once

#include "code/code_services.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/overlay_layer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown window with its overlay layer and one repository's page state,
// signed in against the GitHub stand-in; a test puts the view it shows into
// `column` and reaches it with keys and clicks, as a person does.
class CodePageFixture : public ::testing::Test {
protected:
    explicit CodePageFixture(GHRepo shown = Records::repo(QStringLiteral("octo/editing")))
        : repo(std::move(shown))
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.session().setMe(Records::user(QStringLiteral("user1")));
        page = std::make_unique<RepoDetail>(repo, services());
        window.resize(900, 560);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(28, 20, 28, 20);
        layer = new OverlayLayer(&window, model.overlays(), clock);
        clock.advance(10000);
    }

    CodeServices services()
    {
        return {model.session(), model.repositories(), model.navigation(), model.overlays(), model.opener(),
            model.attention(), model.codeAsks(), model.missions(), model.agentHelp(), model.agentPublish(),
            model.featureGate(), model.clock(), model.batches(), model.newRelease(), model.inbox(),
            model.actionsTabs()};
    }

    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        settleChanges();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    void click(QWidget* widget)
    {
        // The window handle exists only once the native window has been created, so showWindow()
        // comes first. The click goes to the window at the widget's centre, and Qt finds the
        // widget there, so one covered by another does not get it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, widget->rect().center()));
        QApplication::processEvents();
    }

    QString toast() { return model.overlays().toast().value_or(QString()); }

    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    GHRepo repo;
    std::unique_ptr<RepoDetail> page;
    // Declared after `page` and `model`, so destroyed before them: it takes the column, the layer
    // and the shown views with it while the state they use still lives.
    QWidget window;
    QVBoxLayout* column = nullptr;
    OverlayLayer* layer = nullptr;
};
