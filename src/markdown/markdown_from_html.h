#pragma once

#include <QString>

// Rewrites the HTML that texts from GitHub mix into their Markdown (paragraph
// and line-break tags, details and summary, bold, italics, headings, list
// items, images, links, comments) into the Markdown the block parser reads,
// drops tags that only shape the layout, decodes the common character
// references (&lt; &gt; &quot; &#39; &apos; &nbsp; &amp;, no others) and trims
// the result. Fenced code and code spans come back exactly as they were. Tags
// it does not know (script, iframe, custom elements) stay as written; an
// opening tag without its closing one stays too.
//
// A text without "<" is returned unchanged. Pure; any thread.
QString markdownFromHTML(const QString& text);
