#pragma once

#include <QString>

// Characters as the reader counts them: an emoji or an accented letter is one.
qsizetype characterCount(const QString& text);
