#pragma once

#include <QString>

// How toasts name a pull request or issue: "#" and its number.
inline QString numberText(qint64 number) { return QStringLiteral("#") + QString::number(number); }
