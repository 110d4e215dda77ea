#pragma once

#include "agenthelp/code_ask.h"
#include "code/file_text.h"
#include "records/line_span.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What a question about an open file covers and how the file page offers it.
// Pure; any thread.

// The most lines a question covers when none are picked.
inline constexpr int askedLinesWithoutPick = 400;

// The lines a question about `file` covers, as the viewer numbers them:
// `picked` clipped to the file, or lines 1 to min(400, count) when nothing is
// picked; with their text joined by line feeds. None when the pick lies wholly
// past the end.
std::optional<CodeSelection> askedSelection(const FileText& file, const std::optional<LineSpan>& picked);

// The ask box's placeholder: the file's own name, the picked line or the
// picked range.
QString askPromptText(const QString& path, const std::optional<LineSpan>& picked);

// The ask box's suggestions, for the file or for picked lines.
QStringList askSuggestions(bool linesPicked);

// The question stored for `fullName` when it is about `path` (both compared
// exactly), with the line its card goes under: the last asked line.
std::optional<std::pair<int, CodeAsk>> inlineAskIn(
    const QHash<QString, CodeAsk>& asks, const QString& fullName, const QString& path);
