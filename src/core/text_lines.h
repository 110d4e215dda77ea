#pragma once

#include <QStringList>

// The lines of a text that hold something, split at every line break: a line
// feed, a carriage return and line feed (as GitHub keeps what is typed on its
// site) or a carriage return alone.
QStringList nonEmptyLines(const QString& text);
