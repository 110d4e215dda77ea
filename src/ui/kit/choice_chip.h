#pragma once

#include <QString>

#include <functional>

class PlainButton;

// One choice of a row of chips (a kind, a visibility): a 5-point dot shown
// only while chosen, then the word in 12.5 points, primary while chosen and
// faint otherwise, on a white wash of 7 % (chosen) or 2.5 %, radius 6, 28
// points high. `chosen` is asked at every paint; the owner repaints the row
// when the choice changes. GUI thread only.
PlainButton* choiceChip(const QString& word, std::function<bool()> chosen, std::function<void()> choose);
