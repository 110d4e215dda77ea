/*
 * Makes the kit's fonts by scaling a nominal size and converting it to Qt's point size, and keeps
 * views in step with the scale.
 */
#include "ui/kit/fonts.h"

#include "ui/kit/text_size.h"

#include <QFontDatabase>
#include <QWidget>

// A size of 16 becomes 12 points, which is 16 pixels again at 96 dots per inch.
QFont sizedFont(QFont font, double pixels, QFont::Weight weight)
{
    // Qt measures point sizes at 72 per inch against a logical 96 dots per inch.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont monoFont(double nominalSize, QFont::Weight weight)
{
    return sizedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), scaleFontSize(nominalSize), weight);
}

QFont plainFont(double nominalSize, QFont::Weight weight)
{
    return sizedFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont), scaleFontSize(nominalSize), weight);
}

// The connection ends with the view, so the captured pointer can't dangle.
void followTextSize(QWidget* view)
{
    QObject::connect(&TextSize::shared(), &TextSize::indexChanged, view, [view] {
        view->updateGeometry();
        view->update();
    });
}
