#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// What the card of a typed command shows, worked out from the run's fields.
// Pure; any thread.
namespace ShellBlockLook {

// Folded, the card shows this many of the newest lines.
constexpr qsizetype foldedLines = 8;

// The index of the first shown line of an output of `lines` lines: the card
// shows the rest, and counts the lines before it as omitted.
qsizetype firstShown(qsizetype lines, bool expanded);
// The fold button shows once there is more than a folded card holds.
bool foldable(qsizetype lines);
// "… 3 more lines".
QString omittedText(qsizetype omitted);

struct Status {
    bool running = false; // a spinner instead of text
    QString text;
    QColor colour;
};
Status status(std::optional<int> exit, bool stopped);

// Minutes (two digits at least) and seconds from `at` to `end`: "00:07",
// "125:04"; "00:00" under a second.
QString elapsed(const QDateTime& at, const QDateTime& end);

// Test failures and compiler errors: a line that begins with "FAIL" or
// "--- FAIL", or holds "error:".
bool marked(const QString& line);

}
