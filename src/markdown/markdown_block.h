#pragma once

#include "markdown/markdown_table.h"

#include <QList>
#include <QString>

#include <optional>

// One block of a Markdown text as the view draws it. The list of blocks is
// flat: a list item holds text, not blocks. Inline syntax stays in the texts.
struct MarkdownBlock {
    enum class Kind { Heading, Paragraph, Bullet, Code, Image, Table, Quote, Rule };

    Kind kind = Kind::Paragraph;
    int level = 0; // heading level, 1 to 6
    QString text; // heading, paragraph, list item, code, quote
    QString address; // image, as written
    QString alt; // image
    std::optional<QString> quoteKind; // "note", "tip", "important", "warning", "caution"; none for a plain quote
    MarkdownTable table;

    friend bool operator==(const MarkdownBlock& a, const MarkdownBlock& b)
    {
        return a.kind == b.kind && a.level == b.level && a.text == b.text && a.address == b.address && a.alt == b.alt
            && a.quoteKind == b.quoteKind && a.table == b.table;
    }

    static MarkdownBlock heading(int level, const QString& text);
    static MarkdownBlock paragraph(const QString& text);
    static MarkdownBlock bullet(const QString& text);
    static MarkdownBlock code(const QString& text);
    static MarkdownBlock image(const QString& address, const QString& alt);
    static MarkdownBlock tableOf(const MarkdownTable& table);
    static MarkdownBlock quote(std::optional<QString> kind, const QString& text);
    static MarkdownBlock rule();
};

size_t qHash(const MarkdownBlock& block, size_t seed = 0);

// Cuts a Markdown text into blocks in one pass over its lines: ATX headings,
// paragraphs, list items (numbered or not, all of one flat list, lazy
// continuation lines joined), backtick fences (an unclosed one runs to the
// end), whole-line images, pipe tables, quotes with their callout kinds and
// rules. HTML goes through markdownFromHTML first. Never fails. Pure; any
// thread.
QList<MarkdownBlock> parseMarkdown(const QString& text);
