#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "records/inbox_key.h"
#include "records/pending_comment.h"
#include "pulls/writes/review_thread.h"
#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "ui/diff/diff_code_selection.h"
#include "ui/diff/diff_file_header.h"
#include "ui/diff/diff_fold_reveal.h"
#include "ui/diff/diff_frame.h"
#include "ui/diff/diff_key_row.h"
#include "ui/diff/diff_layout.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/diff_note_areas.h"
#include "ui/diff/diff_reader_rows.h"
#include "ui/diff/diff_scroller.h"
#include "ui/kit/accessible_rows.h"
#include "ui/kit/spring.h"
#include "ui/kit/visible_part.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QMap>
#include <QPointF>
#include <QSet>

#include <functional>
#include <optional>

class DiffFlashFade;
class LineComposer;
class ModelClock;
class TipRegion;

// The diff of a pull request or commit: one scrolling, painted view of the
// changed files one under the other, with the file index, file headers that
// fold, line rows and, under a row, the note area with its threads, pending
// comments and the composer. Row geometry is a DiffLayout; only the visible
// items are painted and only the note areas near the screen exist as widgets.
// The code is selectable: a drag selects across lines, and Ctrl+C or the
// right-click menu's "Copy" puts the plain text on the clipboard; painted
// parts (the comment button, a header's name and viewed box) have tips.
// A screen reader reads its items as rows. GUI thread.
class DiffView : public QAbstractScrollArea, public VisiblePart, public AccessibleRows {
    Q_OBJECT
public:
    // What the embedder gives. Without `notes.takesComments` (no pending
    // list) no row takes a comment; without `marksViewed` no viewed box
    // shows. The notes' gutter width is the view's own.
    struct Inputs {
        QList<DiffLine> lines;
        QList<GHReviewComment> reviewComments;
        QList<ReviewThread> threads;
        QMap<QString, QString> viewed;
        bool rowsFirst = false;
        bool marksViewed = false;
        DiffNoteSettings notes;
    };

    explicit DiffView(ModelClock& clock, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return m_inputs; }
    // The comments held for the next review; every change the notes make to
    // them is reported with pendingChanged.
    void setPending(const QList<PendingComment>& pending);
    const QList<PendingComment>& pending() const { return m_pending; }

    // The embedder's requests: show one review comment; go to the next or
    // previous open thread or file. A request made before the view is first
    // shown runs when it shows.
    void showComment(const GHReviewComment& comment);
    void follow(DiffNav::Kind kind);

    // Folds or unfolds a file, animated.
    void toggleFold(const QString& path);
    // Starts or widens the run of lines a comment is written for, as a click
    // on the row's gutter does; indices that name no row do nothing.
    void commentOn(int block, int row, bool shift);

    const DiffViewModel& model() const { return m_model; }
    const DiffViewState& state() const { return m_state; }
    DiffViewState& state() { return m_state; }
    const DiffLayout& layout() const { return m_layout; }
    // The header of a block as it is painted now.
    DiffFileHeader header(int block) const;
    // Where the view is scrolling to (its value when it is not moving).
    int scrollTarget() const;
    // The note area over the row of `anchor`, when it exists.
    DiffNoteArea* noteArea(const QString& anchor) const { return m_notes->area(anchor); }

    // The embedder's answer to replyRequested: the editor closes only once
    // the text was sent.
    void replyFinished(bool sent);
    // Saves an edit of one of the user's review comments; its editor reads
    // "saving…" until the save reports, and closes only on success.
    void setLineSaver(DiffNoteArea::SaveLine save);

    // Lays the diff out again after a change to the state or the notes.
    void relayout();

    // Embedded in a scrolling page, the view is as tall as its layout and
    // the page shows the part from `top`, `height` high (in the view's
    // coordinates): only that part is painted and has note areas near it,
    // and the view's own scrolls become scrollRequested. Without a call the
    // view scrolls itself.
    void setVisiblePart(double top, double height) override;
    // The outer area fades its edges over `top` and `bottom` points: the
    // arrow keys scroll their row that far inside them, where it shows whole.
    void setKeyInsets(double top, double bottom);

    // The selected code as copied: the lines' selected parts, one a line.
    QString selectedText() const;

    // A reader's rows: the layout's items, each line followed by the review
    // comments and pending comments under it, named by author and body, and
    // each file header offering one by its viewed box.
    qsizetype accessibleRowCount() const override { return m_reader.rows().size(); }
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    RowAccess::Role accessibleRowRole(qsizetype row) const override;
    std::optional<bool> accessibleRowChecked(qsizetype row) const override;
    // A line's comment button; a file header's fold and viewed box.
    QStringList accessibleRowActions(qsizetype row) const override;
    void accessibleRowAction(qsizetype row, const QString& action) override;
    // The row the arrow keys stand on while the view has the focus.
    std::optional<qsizetype> accessibleFocusRow() const override;

Q_SIGNALS:
    void viewedToggled(const QString& path, bool viewed);
    void toastWanted(const QString& text);
    void pendingChanged(const QList<PendingComment>& pending);
    void resolveRequested(const ReviewThread& thread, bool resolve);
    void replyRequested(const GHReviewComment& comment, const QString& text);
    void suggestionApplied(const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& current);
    void lineDeleteRequested(const GHReviewComment& comment, const QString& anchorId);
    void linkActivated(const QString& address);
    // A line comment editor was made in one of the notes.
    void editorMade(LineComposer* editor);
    // Embedded: the page should bring `top` (in the view's coordinates) to
    // the top of what it shows.
    void scrollRequested(int top, bool animated);
    // The rows were laid out anew (a fold, a note, new inputs): an embedder
    // that sizes the view to its layout fits it again.
    void laidOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Clicks act on press; the release is taken so it reaches nothing behind.
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Down and Up walk the rows that act (lines that take a comment, file
    // headers), drawn with a focus ring; Return comments on the line (Shift:
    // on the lines up to here) or folds the file, as a click on them does.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuildModel();
    // Measures the note areas of `anchors` again and moves the rows below them
    // by the difference, without laying out the rest of the diff; the whole
    // diff is laid out instead while a fold moves or at another width.
    void relayoutNotes(const QSet<QString>& anchors);
    DiffFrame frame() const;
    void flashLater(const QString& anchor, qint64 after, qint64 hold, Spring spring);
    void clickIndex(const QRectF& rect, const QPointF& point);

    ModelClock& m_clock;
    Inputs m_inputs;
    QList<PendingComment> m_pending;
    DiffViewModel m_model;
    DiffViewState m_state;
    QHash<QString, DiffFileNotes> m_fileNotes;
    DiffMetrics m_metrics;
    DiffLayout m_layout;
    int m_visibleRows = 0;
    DiffFoldReveal* m_reveal;
    DiffScroller* m_scroller;
    DiffNoteAreas* m_notes;
    DiffFlashFade* m_flash;
    TipRegion* m_tip;
    bool m_inLayout = false;
    bool m_relayoutQueued = false;
    std::optional<QString> m_laidComposing; // the composer's anchor as last laid out
    int m_hoverItem = -1;
    QPointF m_hoverPoint;
    DiffKeyRow m_keyRow;
    DiffCodeSelection m_selection;
    std::optional<GHReviewComment> m_focus;
    std::optional<DiffNav::Kind> m_nav;
    bool m_shown = false;
    DiffReaderRows m_reader; // as a screen reader was last told of them
};
