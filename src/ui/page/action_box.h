#pragma once

#include "model/drop_state.h"
#include "ui/page/header_actions.h"

#include <QList>
#include <QWidget>

#include <functional>

class Overlays;
class QHBoxLayout;
class QAbstractButton;

// The header's action buttons in a rounded box: one icon button per action,
// each the anchor "action-" + its id for the cards it asks for and with its
// help (and page key) as its tip, then the "more" dropdown. Every button is
// held back while an action reports on the toast line (Overlays::busy).
// GUI thread only; the overlays outlive it.
class ActionBox : public QWidget {
    Q_OBJECT
public:
    ActionBox(Overlays& overlays, std::function<QList<DropItem>()> menu, QWidget* parent = nullptr);

    // Shows `actions`; a click on one runs `run` with its id. Buttons whose
    // action stays are kept (their anchors and hover too).
    void setActions(const QList<HeaderAction>& actions, std::function<void(const QString&)> run);

    // For tests: the shown buttons' ids in order, and one button by id.
    QStringList shownIds() const;
    QAbstractButton* button(const QString& id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyBusy();

    Overlays& m_overlays;
    QHBoxLayout* m_row;
    QList<HeaderAction> m_actions;
    QList<QAbstractButton*> m_buttons;
    std::function<void(const QString&)> m_run;
};
