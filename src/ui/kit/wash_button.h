#pragma once

#include <QColor>
#include <QString>

#include <functional>

class PlainButton;

// A panel's quiet text button ("cancel"): the word in 12.5 points and the
// given colour on a white wash of 3.5 %, radius 6, 12 points either side, 28
// high. GUI thread only.
PlainButton* washButton(const QString& word, const QColor& colour, std::function<void()> action);
