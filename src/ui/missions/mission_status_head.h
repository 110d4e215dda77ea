#pragma once

#include <QColor>
#include <QDateTime>
#include <QWidget>

// The head of a mission's status line, painted: while the mission is live the
// turning spinner, else (when the look asks for it) a small dot in the
// status's colour; then the status word in its colour. The mission page's
// state line and the thread card's status line both start with it. GUI
// thread only.
class MissionStatusHead : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double size; // nominal font size, scaled with the text size
        QColor spinner; // the spinner's colour
        bool dot; // a dot before the word of a mission at rest
        double spinnerGap; // between the spinner and the word
    };

    explicit MissionStatusHead(Look look, QWidget* parent = nullptr);

    void setStatus(bool live, const QString& word, const QColor& colour);
    bool live() const { return m_live; }
    QString word() const { return m_word; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double markWidth() const;

    Look m_look;
    bool m_live = false;
    QString m_word;
    QColor m_colour;
    QDateTime m_now;
};
