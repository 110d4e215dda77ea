#pragma once

#include <QString>

// A Markdown (or HTML-flavoured Markdown) body as one plain line of at most
// `limit` characters (what the reader sees as characters): code fences and
// HTML comments dropped, links and images as their text, tags, block marks
// and emphasis characters removed, white space joined. A longer text is cut
// at a sentence end past its middle, else before its last word with "…".
// Pure; any thread.
QString markdownOneLine(const QString& text, int limit);
