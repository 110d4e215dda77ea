#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The short texts a mission's log shows for an agent's tool calls and their
// results: a plain-words summary of a call, the lines an editing call adds and
// removes, and the one line of a command's output worth showing.
//
// Pure functions of their arguments; any thread.

// Lines a file-editing call adds and removes.
struct LineCounts {
    int added = 0;
    int removed = 0;
    friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

// The line of a tool result to show, and whether it shows as an error.
struct ResultLine {
    QString text;
    bool isError = false;
    friend bool operator==(const ResultLine&, const ResultLine&) = default;
};

// The summary of a call of the named tool ("Read notes.txt", "Ran a command");
// nothing for a tool it does not know. Names are compared exactly.
std::optional<QString> stepSummary(const QString& toolName, const QJsonObject& input);

// (added, removed) for "Edit", "MultiEdit" and "Write"; nothing for other tools.
std::optional<LineCounts> editLineCounts(const QString& toolName, const QJsonObject& input);

// The line of a command's output to show: the first line that looks like a
// failure (shown as an error), else the first line of a result flagged as an
// error, else the last line; cut to 180 characters. Nothing when no line has
// anything but blanks.
std::optional<ResultLine> toolResultLine(const QString& output, bool isError);

// The last path component of the text under key; nothing when the value is
// missing, not a text, or names no file.
std::optional<QString> inputFileName(const QString& key, const QJsonObject& input);

// Trims white space and line breaks, then full stops, from both ends, and
// upper-cases the first character: " run the tests." gives "Run the tests".
QString sentenceCase(const QString& text);

// "Searched for “pattern”", the pattern cut to 40 characters and "…" when longer.
QString searchSummary(const QString& pattern);

// The lines of a text value: the pieces between line feeds, empty pieces
// included ("a\nb\n" counts 3); 0 for a missing, empty or non-text value.
int lineCount(const QJsonValue& value);

// The "text" strings of the content items that have one, in order.
QStringList contentTexts(const QJsonArray& content);
