#pragma once

#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_lines.h"
#include "ui/kit/painted_selection.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>

#include <optional>

// The scrolling box of a job's log: the lines given, each wrapped at the box's
// width (the text is monospaced, so wrapping is arithmetic on its length),
// failures ("✕") red, group titles ("▸") grey. Painted: only the rows in view
// are drawn, found by binary search over the lines' places kept as data, so
// the box costs no widget per line. Log text is plain text, never rich text.
//
// A drag selects across lines; Ctrl+C or the right-click menu's "Copy" copies
// the selected text. It opens scrolled to the last line. A screen reader
// reads the lines as rows, those holding the selection selected. GUI thread
// only.
class JobLogBox final : public QAbstractScrollArea, public AccessibleRows {
    Q_OBJECT
public:
    explicit JobLogBox(QWidget* parent = nullptr);

    void setLines(QStringList lines);
    const QStringList& lines() const { return m_lines; }

    QString selectedText() const;
    // A line's colour: red for a failure, grey for a group title.
    static QColor colourOf(const QString& line);
    // Where the boundary before `column` of line `line` stands, in the
    // viewport, half way down its row; for tests (the line must be laid out).
    QPointF columnPoint(int line, qsizetype column) const;
    // The lines the last paint drew, [first, last); for tests.
    std::pair<int, int> paintedLines() const { return m_painted; }

    QSize sizeHint() const override;

    qsizetype accessibleRowCount() const override { return m_lines.size(); }
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    std::optional<bool> accessibleRowSelected(qsizetype row) const override;
    std::optional<qsizetype> accessibleFocusRow() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Tells a reader of the lines whose selection differs from what it was
    // last told.
    void tellSelection();
    void layoutLines();
    int columns() const;
    bool laidOut() const { return m_placed.size() == m_lines.size(); }
    TextSpot spotAt(QPointF point) const;

    QStringList m_lines;
    // Each line's place: its wrapped rows, one under the other.
    PaintedLines m_placed;
    int m_laidOutColumns = -1;
    double m_laidOutRowHeight = -1;
    bool m_scrolledToEnd = false;
    PaintedSelection m_selection;
    bool m_selecting = false;
    std::optional<std::pair<int, int>> m_toldLines; // the selection's lines a reader last heard of
    std::pair<int, int> m_painted{0, 0};
};
