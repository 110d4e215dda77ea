#pragma once

#include <QString>
#include <QStringList>

// Splits a text into words the way a shell would, without expanding anything:
// white space (line breaks included) separates words; single quotes keep
// everything up to the next single quote; double quotes keep everything up to
// the next double quote, with backslash escaping the next character; outside
// quotes a backslash keeps the next character as it is. Quotes join the word
// they touch, and empty quotes make an empty word. Nothing is an error: an
// unterminated quote or a trailing backslash just ends the text.
// Pure; any thread.
QStringList splitShellWords(const QString& text);

// The word in single quotes, each single quote inside written as '\'' so that
// a shell reads the word back unchanged. Pure; any thread.
QString singleQuoted(const QString& word);
