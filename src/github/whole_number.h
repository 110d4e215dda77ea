#pragma once

#include <QStringView>

#include <optional>

// A whole decimal number as GitHub's addresses and the app's links carry one:
// an optional "+" or "-", then ASCII digits only, within 64 bits. Nothing for
// any other text (empty, spaces, other digits, too large).
std::optional<qint64> wholeNumber(QStringView text);
