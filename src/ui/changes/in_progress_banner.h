#pragma once

#include <QWidget>

class ChangesScreenState;
class ChangesSplit;
class WorkingCopy;

// The banner of the Changes file column while git is in the middle of a
// merge, a rebase or the like: an amber dot and the sentence that names the
// operation and the files still in conflict, on a faint amber card. Hidden
// while no operation is under way. GUI thread; the copy outlives it.
class InProgressBanner final : public QWidget {
    Q_OBJECT
public:
    explicit InProgressBanner(ChangesScreenState& screen, QWidget* parent = nullptr);

    // The sentence shown; empty while hidden.
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();
    QRectF textFrame(double width) const;

    WorkingCopy& m_copy;
};
