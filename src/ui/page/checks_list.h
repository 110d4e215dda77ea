#pragma once

#include "github/pr_check.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

// The checks of a pull request's head commit as the checks tab lists them,
// worst first: a mark in the state's colour, the name and the one-line
// title; a check with an address opens it in the browser. A spinner while
// the checks load. GUI thread only.
class ChecksList : public QWidget {
    Q_OBJECT
public:
    explicit ChecksList(QWidget* parent = nullptr);

    void show(const QList<PRCheck>& checks, bool loaded);

    // The mark and its colour of a state: "✕" red, "●" grey, "◦" grey,
    // "✓" green, "–" dark grey.
    static QPair<QString, QColor> mark(PRCheck::State state);

    // The rows' names as shown, for tests.
    QStringList shownNames() const;

private:
    QVBoxLayout* m_rows;
    QStringList m_names;
};
