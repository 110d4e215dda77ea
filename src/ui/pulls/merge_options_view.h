#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class MergeChoice;
class StyledButton;
class QAbstractButton;

// The controls inside a merge confirmation, writing only into the choice
// they are given: the method segments (only when the repository allows two
// or more), "wait for checks, then merge" (when offered) and "delete branch
// after merging" (when the branch is named), one above the other, 8 points
// apart. Each control follows the choice, also when something else changes
// it.
//
// GUI thread only. The choice must outlive the view.
class MergeOptionsView : public QWidget {
    Q_OBJECT
public:
    MergeOptionsView(MergeChoice& choice, QStringList methods, bool offerAuto, std::optional<QString> branch,
        QWidget* parent = nullptr);

    // The hover tip of a method's segment; an unknown method is its own tip.
    static QString methodTip(const QString& method);

    // What the user sees, for tests: the segments in order (none when the
    // row is absent) and the two check rows (none when absent).
    QList<StyledButton*> methodButtons() const { return m_methodButtons; }
    QAbstractButton* autoRow() const { return m_autoRow; }
    QAbstractButton* deleteRow() const { return m_deleteRow; }

private:
    QList<StyledButton*> m_methodButtons;
    QAbstractButton* m_autoRow = nullptr;
    QAbstractButton* m_deleteRow = nullptr;
};
