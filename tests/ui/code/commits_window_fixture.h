#pragma once

#include "support/repo_commits_fixture.h"

#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/overlay_layer.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A repository page's state on the stand-in, and a shown window whose
// scroll area stands in for the page's: the view under test goes into it, as
// the page puts its tabs. Clicks and keys go through the window, as a
// person's would.
class CommitsWindowFixture : public RepoCommitsFixture {
protected:
    explicit CommitsWindowFixture(const QString& fullName)
        : RepoCommitsFixture(fullName)
    {
        window.resize(760, 520);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, Palette::sheet);
        window.setPalette(dark);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        column->addWidget(scroll);
        layer = new OverlayLayer(&window, model->overlays(), clock);
        clock.advance(10000);
    }

    // Puts `view` into the scroll area in place of the one before, `above`
    // points below the area's top and `below` points above its end.
    void place(QWidget* view, int above = 0, int below = 0)
    {
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(24, 20, 24, 20);
        inner->addSpacing(above);
        inner->addWidget(view);
        inner->addSpacing(below);
        inner->addStretch(1);
        scroll->setWidget(content);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    void click(const QWidget* widget, QPoint at = {})
    {
        const QPoint point = at.isNull() ? widget->rect().center() : at;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, point));
        QApplication::processEvents();
    }
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key);
        QApplication::processEvents();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    // Shown on screen now (in the window and not hidden).
    bool showing(const QString& name) const
    {
        const QWidget* widget = find(name);
        return widget && widget->isVisible();
    }

    QWidget window;
    QScrollArea* scroll = nullptr;
    OverlayLayer* layer = nullptr;
};
