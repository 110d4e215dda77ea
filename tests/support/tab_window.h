#pragma once

#include <QBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A shown window of a field that has the keyboard, then `control` (taken
// over): the first Tab from the field goes to what `control` offers Tab.
class TabWindow {
public:
    explicit TabWindow(QWidget* control, QSize size = {520, 400})
    {
        auto* column = new QVBoxLayout(&window);
        field = new QWidget;
        field->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(field);
        column->addWidget(control);
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
    }

    // Tab from the field.
    void tab() { QTest::keyClick(field, Qt::Key_Tab); }

    QWidget window;
    QWidget* field;
};
