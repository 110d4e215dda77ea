#pragma once

#include <QPixmap>
#include <QWidget>

// A picture of what a widget showed, laid over its place and drawn at an
// opacity the owner steps down, so that what replaced it cross-fades in
// under it. Takes no clicks and is a decoration to a screen reader. GUI
// thread only.
class FadingPicture : public QWidget {
    Q_OBJECT
public:
    FadingPicture(QPixmap picture, QWidget* parent);

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    // The picture's own size.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    double m_opacity = 1;
};
