#pragma once

#include "ui/changes/hunk_diff.h"
#include "ui/changes/hunk_layout.h"
#include "ui/changes/hunk_piece.h"
#include "ui/changes/hunk_reader_rows.h"
#include "ui/changes/hunk_selection.h"
#include "ui/changes/hunk_target.h"
#include "ui/kit/accessible_rows.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

#include <optional>

class HunkLeavingNote;
class QVBoxLayout;
class TipRegion;

// The scrolling column both diff panes show: messages, change headers and
// hunk cards laid out as one painted document. Only the rows in view are
// painted, and hunk and header buttons are found by position, so a diff of
// tens of thousands of lines makes no widget per row. The code is
// selectable, and so is a note's explanation: a drag selects across lines,
// Ctrl+C or the right-click menu copies it. A finding set aside folds its
// note away on a spring, unless motion is reduced. The scroll bar is hidden; the wheel scrolls. Tab steps through
// the painted buttons (hunks', change headers' and notes'), ringed while the
// keyboard stands on one, and Return or Space presses it. A screen reader
// reads each painted row and finds the buttons where they are painted. GUI
// thread.
class HunkDocument final : public QAbstractScrollArea, public AccessibleRows {
    Q_OBJECT
public:
    explicit HunkDocument(QWidget* parent = nullptr);
    ~HunkDocument() override;

    // The column of a diff pane: `bar` over the document, whose content fades
    // out at its edges, and `footer` under it (each when given), inset from
    // the pane's sides.
    QVBoxLayout* framedWith(QWidget* bar, QWidget* footer);

    // Shows `pieces` with `top` and `bottom` points of space around them,
    // keeping the scroll position.
    void setPieces(QList<HunkPiece> pieces, double top, double bottom);
    const QList<HunkPiece>& pieces() const { return m_pieces; }

    // The texts shown, in order: messages, commands ("$ " first), change
    // paths, hunk headers; for tests and the eye.
    QStringList texts() const;
    // The selected code as copied: each line's selected part, one a line; or
    // the selected part of a note's explanations.
    QString selectedText() const;

    // Rows laid out (headers and lines of all cards).
    qsizetype rowCount() const { return m_layout.rowCount(); }
    // The content's height at the current width.
    double contentHeight() const { return m_layout.lines().contentHeight(); }

    // Scrolls hunk `hunk` of the card in piece `piece` into view and gives
    // its button for `move` in viewport coordinates; empty when it has none.
    QRect hunkButtonArea(int piece, int hunk, WorkingCopy::HunkMove move);
    // The same for the row of line `offset` of that card's lines.
    QRect lineArea(int piece, qsizetype offset);
    // The same for a change header's button.
    QRect fileButtonArea(int piece);
    // The same for the note under new-side line `line` of that card, and for
    // one of its buttons; empty when the note or the button isn't shown.
    QRect noteArea(int piece, qint64 line);
    QRect noteButtonArea(int piece, qint64 line, const ChangesFindingNote::Hit& button);
    // The notes laid out, top to bottom: the new-side line each sits under.
    QList<qint64> noteLines(int piece) const;
    // The painted button the keyboard stands on, in viewport coordinates;
    // empty when it stands on none.
    QRect keyButtonArea() const;

    qsizetype accessibleRowCount() const override { return m_reader.size(); }
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    RowAccess::Role accessibleRowRole(qsizetype row) const override;
    std::optional<qsizetype> accessibleFocusRow() const override;
    // A note's buttons are the actions of its row.
    QStringList accessibleRowActions(qsizetype row) const override;
    void accessibleRowAction(qsizetype row, const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Lays the items out; `tell`: and tells a reader the rows anew, which a
    // spring's frames, moving rows without changing them, leave out.
    void relayout(bool tell = true);
    QRectF itemRect(int item) const;
    void setHover(int item, const HunkTarget& target);
    void scrollToItem(int item);
    void press(const HunkTarget& target);
    // Puts the keyboard on target `at` of the key targets, in view, and tells
    // a screen reader.
    void keyTo(qsizetype at);

    QList<HunkPiece> m_pieces;
    double m_top = 0;
    double m_bottom = 0;
    // Per piece, per card row: the shown code's length when it is plain, else
    // -1; kept across widths, so a resize wraps plain lines by arithmetic.
    QList<QList<qsizetype>> m_plainLengths;
    HunkLayout m_layout;
    HunkReaderRows m_reader;
    int m_hoverItem = -1;
    HunkTarget m_hover;
    HunkTarget m_pressed;
    // Which of the key targets the keyboard stands on; kept by position across
    // a new layout, as a press that stages a hunk lays the document out anew.
    std::optional<qsizetype> m_keyAt;
    HunkSelection m_selection;
    HunkLeavingNote* m_leaving;
    TipRegion* m_tips;
};
