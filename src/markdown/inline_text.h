#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Running text of a Markdown block after the inline pass: a string cut into
// runs, each with its styles. Plain values; any thread.
struct InlineRun {
    QString text;
    bool code = false;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    QString link; // the address of a link, empty outside links
    bool hint = false; // a link's real host written after it

    friend bool operator==(const InlineRun&, const InlineRun&) = default;
};

struct InlineText {
    QList<InlineRun> runs;

    QString plain() const;
    friend bool operator==(const InlineText&, const InlineText&) = default;
};

// The inline pass: emoji codes outside code spans replaced from `emoji`,
// then emphasis ("*", "_"), strong emphasis ("**", "__"), strikethrough
// ("~~"), code spans, links ("[label](address)", "<https://…>") and escapes
// read, white space kept as written; a thin space keeps a code span off a
// word glued to it, and a link whose text names another site than it leads
// to is followed by " (real host)". Inline images show their alt text. HTML
// is text. Never fails.
InlineText inlineMarkdown(const QString& text, const QMap<QString, QString>& emoji);

// The parse alone, without emoji, spacing or hints.
InlineText parseInline(const QString& text);

// Inserts a thin space between a code span and a letter or digit glued to it.
void spaceCodeRuns(InlineText& text);

// Writes " (host)" after each link run whose visible text claims another host
// than the address's.
void markLinkHosts(InlineText& text);

// The host a link's visible text claims ("https://a.example/x", "www.a.example",
// "a.example/x"), or none for ordinary words and bare names without a slash.
std::optional<QString> linkTextHost(const QString& text);
