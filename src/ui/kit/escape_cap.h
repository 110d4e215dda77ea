#pragma once

#include <QWidget>

// The "esc" cap at the end of a panel's prompt line: it only names the key
// that closes the panel and takes no clicks. 11-point faint text on a white
// wash of 4 %, radius 5, 20 points high. GUI thread only.
class EscapeCap : public QWidget {
    Q_OBJECT
public:
    explicit EscapeCap(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
