#pragma once

#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_selection.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class ShellRun;

// The output column of a command's card: while folded the omitted count and
// the newest lines, else every kept line, one text line each and cut with "…"
// where too long, failures and errors in red. Painted straight from the run's
// lines: a change costs no layout beyond the new height, and a paint draws only
// the rows in its region, so a flood of output into an unfolded card stays
// cheap however much of it the page shows. Each line is cut once per width and
// text size.
//
// A drag selects, and Ctrl+C or the right-click menu's "Copy" copies (the
// whole rest of a cut line once the selection reaches its "…"). A selection
// stays on its lines while output arrives and goes once one of them is no
// longer shown. Wheel turns are left to the page. A screen reader reads the
// rows as lines of text. GUI thread only.
class ShellBlockOutput final : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    explicit ShellBlockOutput(ShellRun* run, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    // Takes the run's lines as they stand now.
    void sync();

    // The rows as shown, the omitted count first; uncut.
    QStringList shownLines() const;
    QString selectedText() const;
    // Where the boundary before `column` of row `row` stands, half way down
    // the row; for tests.
    QPointF columnPoint(int row, qsizetype column) const;
    // The rows the last paint drew, [first, last); for tests.
    std::pair<int, int> paintedRows() const { return m_painted; }

    QSize sizeHint() const override;

    qsizetype accessibleRowCount() const override { return rows().count; }
    QString accessibleRowText(qsizetype row) const override { return rowText(rows(), int(row)); }
    QRect accessibleRowRect(qsizetype row) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the rows are made of at a moment.
    struct Rows {
        qsizetype first = 0; // index in the run's output of the first shown line
        qsizetype omitted = 0; // lines before it, counted in the first row while folded
        int count = 0; // rows, the omitted count's included
        qint64 top = 0; // the number over the whole run of the line above the
                        // first shown one when the omitted count leads, else of it
    };
    Rows rows() const;
    QString rowText(const Rows& rows, int row) const;
    // The row as painted: cut with "…" to the width.
    QString cutText(const Rows& rows, int row);
    int lineOf(const Rows& rows, int row) const { return int(rows.top + row - m_base); }
    TextSpot spotAt(QPointF point);
    void clearSelection();

    QPointer<ShellRun> m_run;
    bool m_expanded = false;
    int m_rowCount = 0;
    // Cut rows by their line's number over the whole run, for m_cutWidth.
    QHash<qint64, QString> m_cut;
    int m_cutWidth = -1;
    PaintedSelection m_selection;
    // Selection spots count lines from this line number of the run.
    qint64 m_base = 0;
    qint64 m_dropped = 0; // the run's dropped lines at the last sync
    qint64 m_top = 0; // the rows' top line at the last sync
    // The lines of the selection's two ends, while there is one.
    std::optional<std::pair<int, int>> m_ends;
    bool m_selecting = false;
    std::pair<int, int> m_painted{0, 0};
};
