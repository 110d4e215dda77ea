#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The small symbols of the diff's notes. The kit's icon set draws the ones it
// has ("trash", "chevron.down"); the rest ("chevron.up", "checkmark.circle",
// "pencil", "wand.and.stars") are stroked here on the same 24-unit grid, so
// all of them match in weight. GUI thread.
namespace NoteGlyph {
void paint(
    QPainter& painter, const QRectF& box, const QString& symbol, double side, const QColor& colour, bool bold = false);
}

// A symbol on a button whose whole rectangle takes clicks. With a plate it is
// the kit's small plain button (a faint wash that lights under the pointer);
// without, the bare symbol in `colour`, brighter under the pointer.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double side = 10; // nominal points
        bool scaled = false;
        bool bold = false;
        QColor colour;
        bool plate = false;
    };

    explicit GlyphButton(Look look, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString symbol() const { return m_look.symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double side() const;

    Look m_look;
    bool m_hover = false;
};
