#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

// A pipe table of a Markdown text: header cells (their number is the column
// count), one alignment per column, the body rows as split (a row may be
// shorter or longer than the header), and per column the length of the
// longest cell and of the longest word in their plain form (links as their
// labels, without "**" and backticks), which only the column widths use.
//
// Two tables are equal when their header and rows are; the rest follows.
// Pure values; any thread.
struct MarkdownTable {
    QStringList header;
    QList<Qt::Alignment> align;
    QList<QStringList> rows;
    QList<int> longest;
    QList<int> longestWord;

    friend bool operator==(const MarkdownTable& a, const MarkdownTable& b)
    {
        return a.header == b.header && a.rows == b.rows;
    }

    // Whether the line is a delimiter row ("|:--|--:|", or a lone run of
    // hyphens, which only counts under a line with a pipe).
    static bool isDelimiterRow(const QString& line);
    // The cells of one row: outer pipes dropped, "\|" a pipe inside a cell,
    // each cell trimmed, a trailing empty cell kept.
    static QStringList cells(const QString& row);
    static MarkdownTable build(const QString& header, const QString& delimiter, const QStringList& body);

    // One width per column adding up to `offered`: each column gets at
    // least its longest word's room (capped at 40 characters), up to its
    // longest cell's (capped at 60), and what is left is shared. `em` is the
    // width of "M" in the cells' font.
    static QList<double> columnWidths(
        int columns, const QList<int>& longest, const QList<int>& longestWord, double offered, double em);
};

size_t qHash(const MarkdownTable& table, size_t seed = 0);
