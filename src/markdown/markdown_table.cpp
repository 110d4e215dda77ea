/*
 * Splits pipe rows into cells, builds a table from them and shares out a width among its columns.
 * `build` runs header, delimiter and body through the same `cells`, then measures the header and
 * body cells in plain form. Those lengths are what `columnWidths` expects from its caller, along
 * with the room and the font measure; it reads no table itself.
 */
#include "markdown/markdown_table.h"

#include "core/text_cutting.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace {

// Characters as the reader sees them (grapheme clusters).
int characterCount(const QString& text)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // `toNextBoundary` gives -1 at the end. A letter with a combining accent counts as one.
    while (characters.toNextBoundary() > 0)
        ++count;
    return count;
}

// The text a reader sees of a cell: links as their labels, no bold markers,
// no backticks.
QString plainCell(const QString& cell)
{
    // Keeps the label alone, so "**[docs](a/b)**" measures as the four characters of "docs".
    static const QRegularExpression link(QStringLiteral(R"(\[([^\[\]]*)\]\([^()\n]*\))"));
    QString plain = cell;
    plain.replace(link, QStringLiteral("\\1"));
    plain.remove(QStringLiteral("**"));
    plain.remove(u'`');
    return plain;
}

Qt::Alignment alignmentOf(const QString& spec)
{
    const bool starts = spec.startsWith(u':');
    const bool ends = spec.endsWith(u':');
    // A lone ":" both starts and ends the spec; the size test sends it on to left.
    if (starts && ends && spec.size() > 1)
        return Qt::AlignHCenter;
    if (ends && !starts)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

}

bool MarkdownTable::isDelimiterRow(const QString& line)
{
    static const QRegularExpression delimiter(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?)")));
    const QString trimmed = trimBlanks(line);
    return trimmed.contains(u'-') && delimiter.match(trimmed).hasMatch();
}

QStringList MarkdownTable::cells(const QString& row)
{
    QString text = trimBlanks(row);
    if (text.startsWith(u'|'))
        text.remove(0, 1);
    // A final "\|" is cell content, so its pipe stays.
    if (text.endsWith(u'|') && !text.endsWith(QStringLiteral("\\|")))
        text.chop(1);
    QStringList cells;
    QString cell;
    bool escaped = false;
    for (const QChar c : std::as_const(text)) {
        if (escaped) {
            escaped = false;
            // A backslash disappears only before a pipe: "a\|b" gives "a|b", while "a\b" stays as
            // it is.
            if (c != u'|')
                cell += u'\\';
            cell += c;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'|') {
            cells.append(trimBlanks(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(trimBlanks(cell));
    return cells;
}

MarkdownTable MarkdownTable::build(const QString& header, const QString& delimiter, const QStringList& body)
{
    MarkdownTable table;
    table.header = cells(header);
    const QStringList specs = cells(delimiter);
    const qsizetype columns = table.header.size();
    // The header sets the column count: missing specs mean left, surplus ones are ignored.
    for (qsizetype i = 0; i < columns; ++i)
        table.align.append(i < specs.size() ? alignmentOf(specs.at(i)) : Qt::AlignLeft);
    for (const QString& line : body)
        table.rows.append(cells(line));
    table.longest = QList<int>(columns, 0);
    table.longestWord = QList<int>(columns, 0);
    const auto measure = [&table, columns](const QStringList& row) {
        // Cells beyond the header's columns stay in the row but are not measured.
        for (qsizetype i = 0; i < std::min(columns, row.size()); ++i) {
            const QString plain = plainCell(row.at(i));
            table.longest[i] = std::max(table.longest.at(i), characterCount(plain));
            for (const QString& word : plain.split(u' ', Qt::SkipEmptyParts))
                table.longestWord[i] = std::max(table.longestWord.at(i), characterCount(word));
        }
    };
    measure(table.header);
    for (const QStringList& row : std::as_const(table.rows))
        measure(row);
    return table;
}

QList<double> MarkdownTable::columnWidths(
    int columns, const QList<int>& longest, const QList<int>& longestWord, double offered, double em)
{
    if (columns <= 0)
        return {};
    if (offered <= 0)
        return QList<double>(columns, 0);
    QList<double> minimum;
    QList<double> ideal;
    for (int i = 0; i < columns; ++i) {
        // A column missing from a list counts as length 0.
        const double word = std::min(i < longestWord.size() ? longestWord.at(i) : 0, 40);
        const double cell = std::min(i < longest.size() ? longest.at(i) : 0, 60);
        const double least = word * (em + 0.15) + 30;
        minimum.append(least);
        // `std::max` keeps the ideal from falling below the minimum, so the slack further down is
        // never negative.
        ideal.append(std::max(least, cell * (em + 0.15) + 30));
    }
    const double idealSum = std::accumulate(ideal.cbegin(), ideal.cend(), 0.0);
    const double minimumSum = std::accumulate(minimum.cbegin(), minimum.cend(), 0.0);
    QList<double> widths;
    // With `em` 10, word lengths 4 and 10 and cell lengths 20 and 10, the minimums are 70.6 and
    // 131.5 and the ideals 233 and 131.5. An offer of 400 leaves 35.5 over, 17.75 for each column.
    if (offered >= idealSum) {
        for (const double w : std::as_const(ideal))
            widths.append(w + (offered - idealSum) / columns);
    } else if (offered <= minimumSum) {
        // Too little even for the words: the columns shrink in proportion and still add up to
        // `offered`.
        for (const double w : std::as_const(minimum))
            widths.append(w * offered / minimumSum);
    } else {
        const double slackSum = idealSum - minimumSum;
        for (int i = 0; i < columns; ++i) {
            const double slack = ideal.at(i) - minimum.at(i);
            // Shares the room above the minimums by slack. In the same example an offer of 300 has
            // 97.9 to give; the first column has all the slack and gets 168.5, the second stays at
            // 131.5.
            widths.append(minimum.at(i)
                + (slackSum > 0 ? slack * (offered - minimumSum) / slackSum : (offered - minimumSum) / columns));
        }
    }
    return widths;
}

// Hashes just what `==` compares; adding `align` could give equal tables different hashes.
size_t qHash(const MarkdownTable& table, size_t seed) { return qHashMulti(seed, table.header, table.rows); }
