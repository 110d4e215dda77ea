#pragma once

#include <QString>
#include <QStringList>

// Display lines of a GitHub Actions job log. A log line arrives with a
// timestamp, ANSI colour codes and the runner's workflow commands; the display
// line keeps the text and marks a group title with "▸ ", an error with "✕ "
// and a warning with "! ". Pure; any thread, several at once. Logs reach
// 8 MiB, so callers run the two entry points off the GUI thread
// (log_background.h).

// One line without its leading timestamp, colour codes and carriage returns,
// its leading "##[group]", "##[error]" or "##[warning]" turned into its mark.
QString cleanLogLine(const QString& line);

// Every line of the log, cleaned, without the "##[endgroup]" lines and the
// blank lines at the end. CR LF and lone CR end lines as LF does.
QStringList splitLogLines(const QString& text);

// Whether a line (already cleaned) reports a failure as test runners and
// compilers write one: "--- FAIL:", "panic: ", a pytest summary, a jest "● ",
// a Rust "error[E", a TypeScript ": error TS", "npm ERR!".
bool isFailureLine(const QString& line);

// At most `maxLines` cleaned lines around the first reported failure, before
// the job's post steps: from two lines before the first failure line, else
// ending three lines after the first "✕ " error line, else the last lines;
// without blank lines at either end and without "##[endgroup]" lines.
QStringList cleanCheckLog(const QString& text, int maxLines);
