#pragma once

#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "ui/kit/overlay_layer.h"
#include "support/wait.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Settings a new model reads back, cleared so every test starts as a first run.
struct FreshShellSettings {
    FreshShellSettings()
    {
        for (const char* key : {"listPanel", "missionPanel", "missionsInOnePlace", "recentRepos", "repo"})
            Defaults::shared().remove(QString::fromLatin1(key));
    }
};

// A model on a manual clock and a shown main window with its overlay layer on
// the same clock, holding the view under test; clicks go through the window as
// the pointer's would.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        window.setObjectName(QStringLiteral("main"));
        window.resize(1320, 810);
        content = new QVBoxLayout(&window);
        content->setContentsMargins(0, 0, 0, 0);
        layer = new OverlayLayer(&window, model.overlays(), clock);
        clock.advance(10000);
    }

    template <class View>
    View* place(View* view)
    {
        content->addWidget(view);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        return view;
    }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, widget->rect().center()));
        settleChanges();
    }

    void hover(QWidget* widget)
    {
        const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
        QEnterEvent enter(inside, widget->mapTo(&window, inside), widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &enter);
    }

    // The shown texts of the view's labels with this object name, in order.
    template <class Label>
    static QStringList textsOf(const QWidget* root, const QString& name)
    {
        QStringList texts;
        for (const Label* label : root->findChildren<Label*>(name))
            if (label->isVisibleTo(root->window()))
                texts.append(label->text());
        return texts;
    }

    FreshShellSettings fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    QWidget window;
    QVBoxLayout* content = nullptr;
    OverlayLayer* layer = nullptr;
};
