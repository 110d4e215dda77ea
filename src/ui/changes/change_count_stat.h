#pragma once

#include <QWidget>

// "changes +12 −3": how many lines a diff adds and removes, on one line that
// never wraps, cuts or shrinks (it grows instead; the caller decides whether
// it fits). Both counts always show. GUI thread.
class ChangeCountStat final : public QWidget {
    Q_OBJECT
public:
    ChangeCountStat(qint64 adds, qint64 dels, QWidget* parent = nullptr);

    void setCounts(qint64 adds, qint64 dels);
    qint64 adds() const { return m_adds; }
    qint64 dels() const { return m_dels; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_adds;
    qint64 m_dels;
};
