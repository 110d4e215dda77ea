#pragma once

#include "markdown/markdown_table.h"
#include "ui/markdown/inline_layout.h"

#include <QList>

#include <functional>
#include <memory>

class QPainter;

// A Markdown table drawn as a framed grid: a shaded header row, thin lines
// between body rows, and columns that follow their content but always fill
// exactly the offered width (a wide table is squeezed and its cells wrap;
// it never scrolls sideways). Cells go through the inline pass. Only the
// header's count of columns is drawn; a short row gets empty cells.
//
// GUI thread only.
class MarkdownTableView {
public:
    using Inline = std::function<InlineText(const QString&)>;

    MarkdownTableView(const MarkdownTable& table, const Inline& inlinePass);

    // Lays the cells out at `width` (600 when none is offered); returns the height.
    double layout(double width);
    double height() const { return m_height; }
    void draw(QPainter& painter, QPointF topLeft) const;
    QString linkAt(QPointF point) const;

    // The cells' texts row by row, each with its top left inside the table.
    struct CellText {
        InlineLayout* text;
        QPointF at;
        bool rowStart;
    };
    QList<CellText> texts() const;

    // The column widths at `width`, measured with the cells' font.
    QList<double> widths(double width) const;

    static constexpr double fallbackWidth = 600;

private:
    struct Cell {
        std::unique_ptr<InlineLayout> text;
        QPointF at;
    };
    struct Row {
        std::vector<Cell> cells;
        double top = 0;
        double height = 0;
    };

    MarkdownTable m_table;
    std::vector<Row> m_rows;
    double m_width = 0;
    double m_height = 0;
};
