/*
 * Turns line ends into "\n", has the HTML rewritten and walks the resulting lines with a `Parser`,
 * which appends finished blocks to one list. The line reader tries the block forms in a fixed
 * order and hands back the index to go on from; tables and quotes take several lines at once.
 * Between lines the parser remembers an open paragraph, an open fence and a blank line just
 * passed. A paragraph is held back until something flushes it, so a branch that appends another
 * kind of block flushes first or runs only with none open.
 */
#include "markdown/markdown_block.h"

#include "core/text_cutting.h"
#include "markdown/image_address.h"
#include "markdown/markdown_from_html.h"

#include <QRegularExpression>

// Here and in the other makers, fields that are not named keep the defaults of the struct.
MarkdownBlock MarkdownBlock::heading(int level, const QString& text)
{
    return {.kind = Kind::Heading, .level = level, .text = text};
}

MarkdownBlock MarkdownBlock::paragraph(const QString& text) { return {.kind = Kind::Paragraph, .text = text}; }

MarkdownBlock MarkdownBlock::bullet(const QString& text) { return {.kind = Kind::Bullet, .text = text}; }

MarkdownBlock MarkdownBlock::code(const QString& text) { return {.kind = Kind::Code, .text = text}; }

MarkdownBlock MarkdownBlock::image(const QString& address, const QString& alt)
{
    return {.kind = Kind::Image, .address = address, .alt = alt};
}

MarkdownBlock MarkdownBlock::tableOf(const MarkdownTable& table) { return {.kind = Kind::Table, .table = table}; }

MarkdownBlock MarkdownBlock::quote(std::optional<QString> kind, const QString& text)
{
    return {.kind = Kind::Quote, .text = text, .quoteKind = std::move(kind)};
}

MarkdownBlock MarkdownBlock::rule() { return {.kind = Kind::Rule}; }

size_t qHash(const MarkdownBlock& block, size_t seed)
{
    // Takes in the same fields as `==`; `has_value` keeps a plain quote apart from one whose kind
    // is an empty string.
    return qHashMulti(seed, int(block.kind), block.level, block.text, block.address, block.alt,
        block.quoteKind.value_or(QString()), block.quoteKind.has_value(), block.table);
}

namespace {

// The blocks of one text, built line by line.
class Parser {
public:
    explicit Parser(const QStringList& lines)
        : m_lines(lines)
    {
    }

    QList<MarkdownBlock> run()
    {
        // Ends because each call returns an index past `at`: a quote takes at least its first
        // line, a table at least two.
        for (qsizetype at = 0; at < m_lines.size();)
            at = line(at);
        flush();
        if (m_code)
            m_blocks.append(MarkdownBlock::code(m_code->join(u'\n')));
        return m_blocks;
    }

private:
    // Takes the line at `at` (and the lines a table or quote consumes);
    // returns the index of the next line to read.
    qsizetype line(qsizetype at)
    {
        static const QRegularExpression rule(
            QRegularExpression::anchoredPattern(QStringLiteral(R"(-{3,}|\*{3,}|_{3,})")));
        static const QRegularExpression heading(QStringLiteral(R"(^(#{1,6})\s+(.*)$)"));
        static const QRegularExpression item(QStringLiteral(R"(^(?:[-*+]|\d+\.)\s+(.*)$)"));

        const QString& raw = m_lines.at(at);
        // Tests the raw line, so an indented fence does not count. What follows the opening
        // backticks, as in "```cpp", is dropped.
        if (raw.startsWith(QStringLiteral("```"))) {
            if (m_code) {
                m_blocks.append(MarkdownBlock::code(m_code->join(u'\n')));
                m_code.reset();
            } else {
                flush();
                m_code = QStringList();
            }
            return at + 1;
        }
        // Comes before the trimming and the other forms, so code keeps its indentation, its blank
        // lines and lines such as "# x".
        if (m_code) {
            m_code->append(raw);
            return at + 1;
        }
        const QString t = trimBlanks(raw);
        if (t.isEmpty()) {
            flush();
            m_blank = true;
            return at + 1;
        }
        // `raw` has a first character here, since `t` is not empty. After a list item and a blank
        // line the indentation decides: "- a", "", "  b" gives one item "a b", while an unindented
        // "b" starts a paragraph.
        const bool flushAfterBlank = m_blank && !raw.at(0).isSpace();
        m_blank = false;

        // Tried before quotes and list items, so "- a | b" above a delimiter row is a table
        // header.
        if (t.contains(u'|') && at + 1 < m_lines.size() && MarkdownTable::isDelimiterRow(m_lines.at(at + 1)))
            return table(at, t);
        if (t.startsWith(u'>'))
            return quote(at);
        if (const std::optional<ImageLine> image = markdownImageLine(t)) {
            flush();
            m_blocks.append(MarkdownBlock::image(image->address, image->alt));
            return at + 1;
        }
        // Under an open paragraph "---" is no rule: it falls through and joins the paragraph as
        // text.
        if (m_paragraph.isEmpty() && rule.match(t).hasMatch()) {
            m_blocks.append(MarkdownBlock::rule());
            return at + 1;
        }
        if (const QRegularExpressionMatch match = heading.match(t); match.hasMatch()) {
            flush();
            m_blocks.append(MarkdownBlock::heading(int(match.capturedLength(1)), match.captured(2)));
            return at + 1;
        }
        if (const QRegularExpressionMatch match = item.match(t); match.hasMatch()) {
            flush();
            m_blocks.append(MarkdownBlock::bullet(match.captured(1)));
            return at + 1;
        }
        // An open paragraph takes the line first; otherwise text right after an item belongs to
        // that item.
        if (m_paragraph.isEmpty() && !flushAfterBlank && !m_blocks.isEmpty()
            && m_blocks.last().kind == MarkdownBlock::Kind::Bullet) {
            m_blocks.last().text += u' ' + t;
            return at + 1;
        }
        m_paragraph.append(t);
        return at + 1;
    }

    qsizetype table(qsizetype at, const QString& header)
    {
        flush();
        QStringList body;
        // Skips the header and the delimiter row, which the caller has found to exist.
        qsizetype next = at + 2;
        for (; next < m_lines.size(); ++next) {
            const QString row = trimBlanks(m_lines.at(next));
            // The line that ends the table is not consumed; the main loop reads it next.
            if (row.isEmpty() || !row.contains(u'|'))
                break;
            body.append(row);
        }
        m_blocks.append(MarkdownBlock::tableOf(MarkdownTable::build(header, m_lines.at(at + 1), body)));
        return next;
    }

    qsizetype quote(qsizetype at)
    {
        static const QRegularExpression callout(QStringLiteral(R"(^\[!(NOTE|TIP|IMPORTANT|WARNING|CAUTION)\]$)"),
            QRegularExpression::CaseInsensitiveOption);
        flush();
        QStringList taken;
        qsizetype next = at;
        for (; next < m_lines.size(); ++next) {
            const QString t = trimBlanks(m_lines.at(next));
            if (!t.startsWith(u'>'))
                break;
            // Drops one ">" only, so ">> a" leaves "> a" as text.
            taken.append(trimBlanks(t.mid(1)));
        }
        std::optional<QString> kind;
        // `first` is valid because the caller has seen that the line at `at` starts with ">".
        if (const QRegularExpressionMatch match = callout.match(taken.first()); match.hasMatch()) {
            kind = match.captured(1).toLower();
            taken.removeFirst();
        }
        // Joins neighbouring lines with a space and parts them at empty quoted lines: "> a", ">
        // b", ">", "> c" becomes "a b", an empty line, "c".
        QStringList runs;
        QStringList run;
        for (const QString& t : std::as_const(taken)) {
            if (!t.isEmpty()) {
                run.append(t);
            } else if (!run.isEmpty()) {
                runs.append(run.join(u' '));
                run.clear();
            }
        }
        if (!run.isEmpty())
            runs.append(run.join(u' '));
        m_blocks.append(MarkdownBlock::quote(kind, runs.join(QStringLiteral("\n\n"))));
        return next;
    }

    void flush()
    {
        if (m_paragraph.isEmpty())
            return;
        m_blocks.append(MarkdownBlock::paragraph(m_paragraph.join(u' ')));
        m_paragraph.clear();
    }

    // Not a copy: the list given to the constructor must outlive the parser.
    const QStringList& m_lines;
    QList<MarkdownBlock> m_blocks;
    QStringList m_paragraph;
    // Set while a fence is open. An empty list still means an open fence, so a fence without lines
    // gives an empty code block.
    std::optional<QStringList> m_code;
    bool m_blank = false;
};

}

QList<MarkdownBlock> parseMarkdown(const QString& text)
{
    QString prepared = text;
    // The pairs go first; otherwise each "\r\n" would become two line ends and add a blank line.
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prepared.replace(u'\r', u'\n');
    const QStringList lines = markdownFromHTML(prepared).split(u'\n');
    return Parser(lines).run();
}
