#pragma once

#include <QWidget>

class QHBoxLayout;

// The 76-point header row at the top of a detail panel: leading content, a
// flexible space of at least 12 points, trailing content, and an optional
// 1-point rule along the bottom. Side insets follow the card environment:
// 36 points, 24 when tight, and 10 at the trailing side while the card is the
// window's rightmost. GUI thread only.
class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(bool line, QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);

    // The side insets for the environment: {leading, trailing}.
    static QPair<int, int> insets(bool tight, bool rightmost);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyInsets();

    bool m_line;
    QHBoxLayout* m_row;
};
