#pragma once

#include "pulls/stack_pull.h"

#include <QList>
#include <QWidget>

// A pull request's stack drawn as one line: "stack 2 of 4", then the stack's
// numbers bottom first, each with the mark of its review state, the current
// one on a faint plate; beyond five pull requests only the ends and the
// current one's neighbours show, the rest folded into "…" whose tip lists
// them. Clicking another pull request asks to open it.
//
// GUI thread only.
class StackRow : public QWidget {
    Q_OBJECT
public:
    // One drawn element: a pull request, or the pull requests one "…" stands for.
    struct Item {
        enum class Kind { step, gap };
        Kind kind = Kind::step;
        QList<StackPull> pulls; // one for a step
        friend bool operator==(const Item&, const Item&) = default;
    };

    // What the row draws for the chain (bottom first) and the current number.
    static QList<Item> items(const QList<StackPull>& chain, qint64 current);

    // The mark after a number for a status word ("merged" "⇢", "approved"
    // "✓", "changes" "✕", "draft" "◌"); empty for "open".
    static QString mark(const QString& status);

    StackRow(QList<StackPull> chain, qint64 current, QWidget* parent = nullptr);

Q_SIGNALS:
    // A pull request of the stack other than the current one was clicked.
    void open(qint64 number);
};
