#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The wash and outline behind a bare text field, lit while the field has the
// keyboard.
struct FocusFrameLook {
    double radius = 6;
    QColor fill;
    QColor outline; // without the focus; transparent draws none
    QColor litOutline; // with the focus
};

// The form fields' look: a faint wash, outlined only while focused.
FocusFrameLook formFieldLook();

// Paints `look` into a widget's `rect`, inset half a point so the outline is sharp.
void paintFocusFrame(QPainter& painter, const QRect& rect, const FocusFrameLook& look, bool focused);

// A frame around one text field (the caller lays the field out inside it):
// paints the look and repaints when the field gains or loses the focus.
// GUI thread only; the field lives at least as long as the frame.
class FocusFrame : public QWidget {
public:
    FocusFrame(QWidget* field, FocusFrameLook look, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_field;
    FocusFrameLook m_look;
};
