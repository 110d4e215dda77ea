#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Watches a control that asks for confirmation cards: registers it under its
// anchor ids with its window's overlay layer when shown, and records its last
// frames when hidden. Owned by the control. GUI thread.
class ConfirmAnchor : public QObject {
    Q_OBJECT
public:
    ConfirmAnchor(QWidget* control, QStringList ids);

    void setIds(const QStringList& ids);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();

    QWidget* m_control;
    QStringList m_ids;
};

// Makes `control` an anchor for confirmation cards under `ids`.
ConfirmAnchor* confirmAnchor(QWidget* control, const QStringList& ids);
