#pragma once

#include "pulls/stack_pull.h"

#include <QList>
#include <QWidget>

// The strip a stacked pull request's conversation opens with, under its
// title: the stack row and, while the pull request underneath has not
// merged, the caption "changes since #N", which gives up its width first.
// GUI thread only.
class StackStrip : public QWidget {
    Q_OBJECT
public:
    StackStrip(QList<StackPull> stack, qint64 current, QWidget* parent = nullptr);

Q_SIGNALS:
    // Another pull request of the stack was clicked.
    void open(qint64 number);
};
