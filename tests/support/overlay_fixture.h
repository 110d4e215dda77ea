#pragma once

#include "model/overlays.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "ui/kit/overlay_layer.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A shown main window with its overlay layer, driven by a manual clock, and
// the verbs of a person using it: clicks and keys go through the window, as
// the pointer and keyboard would, so the layer sees them first.
class OverlayFixture : public ::testing::Test {
protected:
    OverlayFixture()
    {
        window.setObjectName(QStringLiteral("main"));
        window.resize(1000, 700);
        layer = new OverlayLayer(&window, state, clock);
        // Nothing counts as a recent press when a test begins.
        clock.advance(10000);
    }

    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(window.windowHandle(), button, modifiers, at);
        QApplication::processEvents();
    }
    void click(const QWidget* widget, Qt::MouseButton button = Qt::LeftButton) { click(centreOf(widget), button); }
    QPoint centreOf(const QWidget* widget) const { return widget->mapTo(&window, widget->rect().center()); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }

    void hover(QWidget* widget)
    {
        const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
        QEnterEvent enter(inside, widget->mapTo(&window, inside), widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &enter);
    }
    void leave(QWidget* widget)
    {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(widget, &left);
    }

    ManualClock clock;
    Overlays state{clock};
    QWidget window;
    OverlayLayer* layer = nullptr;
};
