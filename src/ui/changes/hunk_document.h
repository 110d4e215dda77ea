#pragma once

#include "ui/changes/hunk_diff.h"
#include "ui/diff/diff_line_row.h"
#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_lines.h"
#include "ui/kit/painted_selection.h"
#include "ui/kit/type_scale.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct HunkHeader;
class QVBoxLayout;
class QVariantAnimation;
class TipRegion;

// One thing a diff pane shows in its scrolling column, top to bottom.
struct HunkPiece {
    enum class Kind { message, command, file, card };
    Kind kind = Kind::message;
    double gap = 0; // space above
    double below = 0; // space below, within the piece

    // message: wrapping text, after its speaker's name when it has one;
    // command: "$" and the text on one line.
    QString text;
    QString speaker;
    double size = TypeScale::body.size;
    QColor colour;

    // file: a change's header line with an optional button at the right.
    QString letter;
    QString path;
    QString side;
    QString button;
    std::function<void()> onButton;

    // card
    std::shared_ptr<const HunkDiff> card;

    static HunkPiece message(const QString& text, double size, const QColor& colour, double gap, double below = 0);
    static HunkPiece command(const QString& command, double gap);
    // A message said by an agent: its name, then the text wrapping beside it.
    static HunkPiece spoken(
        const QString& speaker, const QString& text, double size, const QColor& colour, double gap, double below = 0);
    static HunkPiece file(const QString& letter, const QString& path, const QString& side, const QString& button,
        std::function<void()> onButton, double gap);
    static HunkPiece hunks(HunkDiff card, double gap);
};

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
    qsizetype rowCount() const;
    // The content's height at the current width.
    double contentHeight() const { return m_lines.contentHeight(); }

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

    qsizetype accessibleRowCount() const override { return m_told.size(); }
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
    struct Item;
    struct Card;
    // What a press would hit: a hunk button, a change header's button or a
    // button of a note.
    struct Target {
        int item = -1;
        std::optional<WorkingCopy::HunkMove> move;
        std::optional<ChangesFindingNote::Hit> note;
        friend bool operator==(const Target&, const Target&) = default;
    };

    // A note folding away after one of its findings was set aside: until its
    // spring ends it stands in for the note at its line (or for none, when
    // it was the last finding there), drawn but not pressed or read.
    struct Leaving {
        int piece = -1;
        qint64 line = 0;
        ChangesFindingNote note;
        QPointer<QVariantAnimation> spring;
    };

    // What a screen reader is told of: an item, or one of its buttons (the
    // hunk buttons by index, a change header's one button as 0).
    struct Told {
        int item = -1;
        int button = -1;
    };

    // Lays the items out; `tell`: and tells a reader the rows anew, which a
    // spring's frames, moving rows without changing them, leave out.
    void relayout(bool tell = true);
    void tellRows();
    QString itemText(int item) const;
    void updateScrollRange();
    int itemAt(double y) const;
    QRectF itemRect(int item) const;
    HunkHeader headerOf(int item) const;
    const ChangesFindingNote* noteOf(int item) const;
    // Whether the note drawn at `line` of `piece` is the leaving one: the
    // note shown there now is it without its leaving finding, or is it still.
    bool isLeavingAt(int piece, qint64 line, const ChangesFindingNote* shown) const;
    bool isLeavingItem(int item) const;
    void startLeaving(int item, int entry);
    // Where a viewport point falls in the explanation of a note; none elsewhere.
    std::optional<TextSpot> noteSpotAt(int item, QPointF viewportPoint, bool nearest) const;
    int noteItem(int piece, qint64 line) const;
    Target targetAt(QPointF viewportPoint) const;
    // Where a viewport point falls in the code of a line row; none elsewhere.
    std::optional<TextSpot> spotAt(QPointF viewportPoint) const;
    QRectF fileButtonRect(const HunkPiece& piece, const QRectF& rect) const;
    void setHover(int item, const Target& target);
    void paintItem(QPainter& painter, int item, const QRectF& rect) const;
    void paintFileLine(QPainter& painter, const HunkPiece& piece, const QRectF& rect, bool hover, bool pressed) const;
    void scrollToItem(int item);
    // Every painted button, in document order.
    QList<Target> keyTargets() const;
    QRectF targetRect(const Target& target) const;
    void press(const Target& target);
    // Puts the keyboard on target `at` of keyTargets(), in view, and tells a
    // screen reader.
    void keyTo(qsizetype at);

    QList<HunkPiece> m_pieces;
    double m_top = 0;
    double m_bottom = 0;
    QList<Item> m_items;
    PaintedLines m_lines; // where each item stands, by the item's index
    QList<Told> m_told;
    QList<Card> m_cards; // one per piece; empty for pieces that are no card
    // Per piece, per card row: the shown code's length when it is plain, else
    // -1; kept across widths, so a resize wraps plain lines by arithmetic.
    QList<QList<qsizetype>> m_plainLengths;
    double m_laidOutWidth = -1;
    int m_hoverItem = -1;
    Target m_hover;
    Target m_pressed;
    // Which of keyTargets() the keyboard stands on; kept by position across
    // a new layout, as a press that stages a hunk lays the document out anew.
    std::optional<qsizetype> m_keyAt;
    // Lines are numbered by their item's index.
    PaintedSelection m_selection;
    bool m_selecting = false;
    // A selection in a note's explanations: the note's item, entries as lines.
    int m_noteSelectionItem = -1;
    PaintedSelection m_noteSelection;
    bool m_selectingNote = false;
    std::optional<Leaving> m_leaving;
    TipRegion* m_tips;
};
