#pragma once

#include "ui/kit/box_card.h"
#include "ui/kit/painted_list.h"

struct RowPaintContext;

// The boxed lists of the repository screens as one painted list: a rounded,
// faintly filled box of full-width rows, an optional header band above a rule.
// It never scrolls itself: it is as high as its rows, so the page around it
// scrolls, and brings the row the keys move to into view. Tab reaches it, on its first row; the arrows move the kit's
// ring from row to row, selectable or only pressable, and Return presses the row, as a click or a screen reader does.
// GUI thread only.
class BoxedList : public PaintedList {
    Q_OBJECT
public:
    static constexpr double padX = BoxCard::padX;

    // `header` (optional) goes in a 40-point band above a rule.
    explicit BoxedList(QWidget* header = nullptr, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What every row of the box paints under its content: the light of a row
    // that does something while the pointer is on it, and the hairline under
    // every row but the last.
    static void paintRowFrame(QPainter& painter, const RowPaintContext& context, bool lit, bool last);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void followContentHeight();
    void revealRow(qsizetype row);
};
