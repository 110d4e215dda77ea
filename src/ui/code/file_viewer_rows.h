#pragma once

#include "records/line_span.h"
#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_lines.h"
#include "ui/kit/painted_selection.h"
#include "ui/kit/scrolled_canvas.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <optional>

// The file viewer's scrolling part: numbered, coloured code lines painted as
// rows (no widget per line; only the rows in view are drawn and coloured),
// wrapped at the width or scrolled sideways, the selected lines washed, an
// optional view shown under one line and moved with the rows, and a note
// after the last row when the file was cut. Dragging over the code selects
// its text, which Ctrl+C and the right-click menu copy. The owner decides
// the selection; clicks on line numbers are only reported. A screen reader
// reads the lines as rows. GUI thread only.
class FileViewerRows final : public QAbstractScrollArea, public AccessibleRows {
    Q_OBJECT
public:
    explicit FileViewerRows(QWidget* parent = nullptr);

    // `lines` are shown whole (the owner caps them); `cut` shows the note.
    void setLines(const QStringList& lines, bool cut);
    void setWrap(bool wrap);
    void setSelectable(bool selectable);
    void setSelection(const std::optional<LineSpan>& selection);
    // Shows `view` under line `line` while it is shown; the view becomes a
    // child of the rows. Replacing it deletes the previous one. A view newly
    // placed, or moved to another line, is scrolled into view, and so is one
    // replacing it while the rows were not scrolled since.
    void setInline(std::optional<int> line, QWidget* view);

    // For the eye and for tests, in viewport coordinates.
    qsizetype rowCount() const { return m_lines.size(); }
    QRectF rowRect(int line) const;
    QRectF numberRect(int line) const;
    bool showsNote() const { return m_cut; }
    QWidget* inlineView() const { return m_inline; }
    QString selectedText() const;

    QSize sizeHint() const override;

    qsizetype accessibleRowCount() const override { return m_lines.size(); }
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;

Q_SIGNALS:
    void lineNumberClicked(int line, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The font and distances of the rows at the current text size and wrapping.
    struct Measures {
        QFont font;
        double lineHeight = 0; // one code line
        double lineStep = 0; // from one wrapped line to the next
        double charWidth = 0;
        double numberWidth = 0;
        double codeLeft = 0;
        double minRowHeight = 0;
        double rowPad = 0;
    };
    Measures measure() const;
    void relayout();
    void placeInline();
    void paintRows(QPainter& painter, const QRectF& clip);
    // For any change but a scroll: the kept canvas is painted anew.
    void repaintRows();
    double contentLeft() const;
    std::optional<TextSpot> spotAt(QPointF point) const;
    // Wraps the row at the current width: how many lines it takes.
    qsizetype wrap(qsizetype row);
    QList<qsizetype> pieceStarts(qsizetype row) const;
    QRectF codeRect(qsizetype row, double top, qsizetype piece) const;
    bool onNumber(QPointF point) const;

    QStringList m_lines;
    QStringList m_shown; // the lines as drawn: tabs as spaces
    bool m_cut = false;
    bool m_wrap = true;
    bool m_selectable = false;
    std::optional<LineSpan> m_selection;
    std::optional<int> m_inlineLine;
    QPointer<QWidget> m_inline;
    PaintedSelection m_textSelection;
    bool m_dragging = false;

    // Laid out by relayout(): each row's place and code's top in content
    // coordinates, the code's columns per wrapped line, the content's size.
    Measures m_measures;
    PaintedLines m_rows;
    QList<double> m_codeTops; // from the row's top to its first code line
    QList<QList<qsizetype>> m_wrapped; // where a wrapped row's lines start; empty for one line
    int m_perLine = 1;
    double m_contentWidth = 0;
    double m_inlineTop = 0;
    double m_inlineHeight = 0;
    // A view newly placed, or moved to another line, scrolls into view once laid
    // out; while the rows still stand where that scroll left them, the view
    // growing or replaced on its line scrolls into view again.
    bool m_revealInline = false;
    std::optional<int> m_revealedAt;
    double m_noteTop = 0;
    ScrolledCanvas m_canvas;
};
