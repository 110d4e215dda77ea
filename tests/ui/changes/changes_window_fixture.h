#pragma once

#include "support/changes_copy_fixture.h"

#include "model/overlays.h"
#include "support/ui_snapshot.h"
#include "ui/kit/overlay_layer.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A clone, the model's state objects, and a shown window with the overlay
// layer (toasts, dropdowns) in which a test places one view of the Changes
// screen. Clicks and keys go through the window, as a person's would.
class ChangesWindowFixture : public ChangesCopyFixture {
protected:
    ChangesWindowFixture()
    {
        window.resize(420, 300);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        layer = new OverlayLayer(&window, model->overlays(), clock);
        clock.advance(10000);
    }

    void place(QWidget* view)
    {
        column->addWidget(view);
        column->addStretch(1);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    void click(const QWidget* widget)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, widget->rect().center()));
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    QWidget window;
    QVBoxLayout* column = nullptr;
    OverlayLayer* layer = nullptr;
};
