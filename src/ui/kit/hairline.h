#pragma once

#include <QColor>
#include <QWidget>

// A rule 1 point high across its width, in one colour: under headers, between
// bands. GUI thread only.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QColor colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
