#pragma once

#include <QColor>

// The named colours of the application's one dark look, all sRGB. Several
// roles share a value but stay separate names, so one can change alone.
// Views name colours by these roles only.
namespace Palette {

inline QColor rgb(int r, int g, int b, double opacity = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(float(opacity));
    return c;
}

inline const QColor windowBase = rgb(11, 11, 11, 0.88);
inline const QColor ink = rgb(11, 11, 11);
inline const QColor sheet = rgb(14, 14, 14);
inline const QColor raised = rgb(17, 17, 17);
inline const QColor panelFill = rgb(20, 20, 20);
inline const QColor activeRow = rgb(23, 23, 23);
inline const QColor selection = rgb(26, 26, 26);
inline const QColor blockFill = selection;
inline const QColor rule = rgb(28, 28, 28);
inline const QColor border = rgb(36, 36, 36);
inline const QColor selectedOutline = rgb(255, 255, 255, 0.2);
inline const QColor faint = rgb(92, 92, 89);
inline const QColor dim = rgb(138, 138, 134);
inline const QColor soft = rgb(196, 196, 192);
inline const QColor text = rgb(232, 232, 230);
inline const QColor bright = rgb(232, 232, 230);
inline const QColor lightFill = rgb(232, 232, 230);
inline const QColor accent = rgb(91, 214, 138);
inline const QColor success = rgb(91, 214, 138);
inline const QColor accentTint = rgb(91, 214, 138, 0.07);
inline const QColor tick = rgb(94, 224, 142);
inline const QColor tickMark = rgb(6, 20, 11);
inline const QColor good = rgb(111, 224, 154);
inline const QColor warn = rgb(229, 192, 123);
inline const QColor danger = rgb(240, 121, 107);
inline const QColor dangerTint = rgb(240, 121, 107, 0.08);

// White at the given opacity: the washes, hairlines and outlines of the kit.
inline QColor white(double opacity) { return rgb(255, 255, 255, opacity); }
inline QColor black(double opacity) { return rgb(0, 0, 0, opacity); }
// The colour at its opacity times `factor`.
inline QColor faded(QColor c, double factor)
{
    c.setAlphaF(float(c.alphaF() * factor));
    return c;
}

}
