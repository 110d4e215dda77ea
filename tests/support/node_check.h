#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

// Runs one of the Node checks in tests/support over `input`, a JSON array it
// reads on standard input, and returns its answer for each element: the lines
// of errors the script printed for it, joined by newlines, empty for none.
// `packageFile`, under tests/node_modules, is the data the check needs; when it
// is missing, node doesn't start or the script fails, every element gets that
// error, so a test never passes unchecked.
QStringList nodeCheck(const QString& script, const QString& packageFile, const QJsonArray& input);
