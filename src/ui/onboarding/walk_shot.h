#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The picture of a walkthrough slide, named as WalkSlide::shot, from the
// bundled pictures (":/walkthrough/<name>.png"). A picture that loaded is
// kept for the rest of the run; a null image when there is none or it could
// not be read, and then the next call tries again. GUI thread.
QImage loadWalkShot(const QString& name);

// A slide's picture in a 580 × 340 frame with rounded corners and a faint
// outline: scaled to fill, its top edge kept and its sides cut evenly; the
// dark panel alone while the picture is missing. Hidden from accessibility:
// the slide's texts carry its meaning. GUI thread only.
class WalkShot : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize frame{580, 340};

    explicit WalkShot(QString name, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    // Whether a picture shows, rather than the placeholder.
    bool hasPicture() const { return !loadWalkShot(m_name).isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};
