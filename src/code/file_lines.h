#pragma once

#include <QString>
#include <QStringList>

// A file's lines as the file viewer numbers them: one final line feed is
// dropped, then the text is split at every line feed, empty lines kept. An
// empty text is one empty line; a carriage return is an ordinary character.
// Pure; any thread.
QStringList viewerLines(const QString& content);
int viewerLineCount(const QString& content);
