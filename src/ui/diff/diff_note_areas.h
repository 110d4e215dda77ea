#pragma once

#include "github/gh_review.h"
#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "pulls/writes/review_thread.h"
#include "records/pending_comment.h"
#include "ui/diff/diff_frame.h"
#include "ui/diff/diff_layout.h"
#include "ui/diff/diff_note_area.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class LineComposer;

// The composer's anchor, when a comment is being written.
std::optional<QString> diffComposingAnchor(const DiffViewState& state);

// The note areas of a diff: one live DiffNoteArea over each row near the
// screen that has notes, made over the view's viewport, shown what the
// model and state say and measured for the layout; until one is made its
// height is guessed from what it holds. What the user does in an area comes
// out as an edit of the view's state or pending comments, or as the view's
// own request. GUI thread.
class DiffNoteAreas : public QObject {
    Q_OBJECT
public:
    DiffNoteAreas(QWidget* viewport, const DiffViewModel& model, const DiffViewState& state);

    void setSettings(const DiffNoteSettings& settings) { m_settings = settings; }
    void setLineSaver(DiffNoteArea::SaveLine save) { m_saveLine = std::move(save); }

    DiffNoteArea* area(const QString& anchor) const { return m_areas.value(anchor); }
    // The areas there are, by anchor.
    const QHash<QString, QPointer<DiffNoteArea>>& areas() const { return m_areas; }
    // Whether notes belong under the row of `anchor`.
    bool has(const QString& anchor) const;

    // Every area shows the model and state of now; or only that of `anchor`.
    void refresh();
    void refresh(const QString& anchor, int block);
    // The height of the notes of `anchor` at `width`: measured on its area,
    // made at once when the diff of `visibleRows` is small, else guessed.
    double height(const QString& anchor, int block, double width, int visibleRows);
    // Places the areas near the screen; the anchors of those it had to make
    // or let go, whose rows change height. In a big diff those not on the
    // screen yet are made in the next idle moment (nearWanted), not in the
    // scroll step that brought them near, unless `makeNear`.
    QSet<QString> place(const DiffLayout& layout, const DiffFrame& frame, int visibleRows, bool makeNear);
    // The line item of a row's anchor in `layout`, or -1.
    int lineItem(const QString& anchor, const DiffLayout& layout);
    // The model was built anew: its rows are looked up again.
    void forgetRows() { m_anchorRows.clear(); }
    // A layout measures every area: the heights reported before it are stale.
    void clearDue() { m_due.clear(); }

Q_SIGNALS:
    void stateEdited(const std::function<void(DiffViewState&)>& edit);
    void pendingEdited(const std::function<void(DiffViewState&, QList<PendingComment>&)>& edit);
    // Areas changed height since the last layout, told a turn later.
    void heightsChanged(const QSet<QString>& anchors);
    // Areas near the screen are to be made.
    void nearWanted();
    void editorMade(LineComposer* editor);
    void resolveRequested(const ReviewThread& thread, bool resolve);
    void replyRequested(const GHReviewComment& comment, const QString& text);
    void suggestionApplied(const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& current);
    void lineDeleteRequested(const GHReviewComment& comment, const QString& anchorId);
    void linkActivated(const QString& address);

protected:
    // An area's layout changes after its views show, which comes a turn after
    // they were made: its height is read again then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<bool> saveLine(QPointer<DiffNoteAreas> self, GHReviewComment comment, QString text);
    DiffNoteArea* make(const QString& anchor, int block);
    void connectState(DiffNoteArea* area);
    void schedule(const QString& anchor);
    bool lazy(const DiffFileBlock& block, int visibleRows) const;

    QWidget* m_viewport;
    const DiffViewModel& m_model;
    const DiffViewState& m_state;
    DiffNoteSettings m_settings;
    DiffNoteArea::SaveLine m_saveLine;
    QHash<QString, QPointer<DiffNoteArea>> m_areas;
    bool m_refreshing = false;
    QSet<QString> m_due;
    bool m_nearQueued = false;
    QHash<QString, std::pair<int, int>> m_anchorRows; // block and row of anchors looked up, per model
};
