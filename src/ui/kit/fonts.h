#pragma once

#include <QFont>

// The fonts of the kit, made from a nominal size in points that passes through
// scaleFontSize at the shared text-size level. Points are device-independent
// pixels, as every layout number of the kit. GUI thread.

// The system's fixed-pitch font, the face of almost every text.
QFont monoFont(double nominalSize, QFont::Weight weight = QFont::Normal);

// The system's proportional font, for the few texts that are not monospaced.
QFont plainFont(double nominalSize, QFont::Weight weight = QFont::Normal);

// A font whose size is already scaled, sized in device-independent pixels.
QFont sizedFont(QFont font, double pixels, QFont::Weight weight);

class QWidget;

// Re-measures and repaints `view` whenever the text-size level changes, for
// views that make their fonts while painting.
void followTextSize(QWidget* view);
