#pragma once

#include <QAbstractButton>

// A small plus on an 18 × 18 tile; the whole tile takes clicks, Tab reaches
// it with the kit's ring. GUI thread.
class PlusIcon : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlusIcon(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
