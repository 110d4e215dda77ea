#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The opaque colour of a label's chip from GitHub's hexadecimal colour text
// (no "#"); the secondary grey when the text is absent, empty or not a
// 32-bit hexadecimal number. Bits above the 24 colour bits are ignored.
QColor labelColor(const std::optional<QString>& color);
