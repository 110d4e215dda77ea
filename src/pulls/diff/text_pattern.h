#pragma once

#include <QRegularExpression>

// The compiled, Unicode-aware expression of a source text, made once per
// thread and kept for the run: the one-line texts run for every row a list
// draws. `source` must be a string literal (it is keyed by its address).
const QRegularExpression& textPattern(const char* source);
