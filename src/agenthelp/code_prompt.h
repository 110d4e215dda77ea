#pragma once

#include <QString>

struct LineSpan;

// The text a question of the Code view reaches the agent with. Pure; any thread.

// "About src/app.js, lines 12–30:" (or "line 12"), then the code in a fenced
// block; nothing follows the closing fence.
QString codeExcerpt(const QString& path, const LineSpan& lines, const QString& code);

// The standing instructions that close every Code-view prompt: plain words,
// small changes, and one closing "next:" line the answer card turns into a
// button.
QString codeAskInstructions(const QString& repoFullName);
