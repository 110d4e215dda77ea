#pragma once

class QPainter;
class QRectF;
class QWidget;

// The rounded, faintly filled card that `RowBox` and `BoxedList` are drawn as:
// its corner, the side padding of its rows and the band a header sits in.
// GUI thread only.
namespace BoxCard {

inline constexpr double radius = 10;
inline constexpr double padX = 16;
inline constexpr int bandHeight = 40;

// Fills `rect` with the card's face.
void fill(QPainter& painter, const QRectF& rect);

// A band `bandHeight` high, and `below` more, holding `header` between the
// side paddings, in the card's text style.
QWidget* headerBand(QWidget* header, int below = 0);

}
