/*
 * Paints a plus glyph over a faint rounded tile and leaves clicks to QAbstractButton. Qt::TabFocus
 * lets Tab reach it while a click leaves the focus where it was.
 */
#include "ui/kit/plus_icon.h"

#include "ui/kit/icons.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"

#include <QPainter>

PlusIcon::PlusIcon(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(22, 22);
    setFocusPolicy(Qt::TabFocus);
    keepKeyFocusRing(this);
}

void PlusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surfaces::fill(painter, rect(), 5, Palette::white(0.05));
    Icons::paint(painter, rect(), QStringLiteral("plus"), scaleFontSize(10), Palette::soft, QFont::DemiBold);
}
