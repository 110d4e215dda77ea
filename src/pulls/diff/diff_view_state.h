#pragma once

#include "records/inbox_key.h"
#include "pulls/diff/diff_compose.h"
#include "pulls/diff/diff_view_model.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The diff view's own state and the rules that change it: folding, the viewed
// count, showing one comment and following a navigation request. The view
// holds one and lives as long as it does; nothing here is stored. Timing,
// scrolling and animation are the view's: the verbs here change the state at
// once and say where to scroll. GUI thread (a plain value).
struct DiffViewState {
    // Paths whose fold state differs from their default.
    QSet<QString> toggled;
    // The anchor of the briefly highlighted row.
    std::optional<QString> flashed;
    // The position of the last navigation target.
    int cursor = -1;
    // The line range a new comment is being written for.
    std::optional<DiffCompose> composing;
    QSet<QString> openResolved; // resolved thread groups the user opened
    std::optional<QString> replying; // the group whose reply editor is open
    std::optional<qint64> editingLine; // the user's own review comment being edited
    std::optional<QUuid> editingPending;

    // A file is folded by default in the compact presentation of several
    // files, when it is generated, or when it has more than 400 rows; it is
    // folded when exactly one of that and `toggled` holds. A block without a
    // path is never folded.
    bool isFolded(const DiffFileBlock& block, const DiffViewModel& model, bool rowsFirst) const;
    void toggleFold(const QString& path);
    void unfold(const DiffFileBlock& block, const DiffViewModel& model, bool rowsFirst);

    // Sets the highlight; `endFlash` clears it only while it still holds that
    // anchor, so a second jump keeps its own highlight for its full time.
    void flash(const QString& anchor) { flashed = anchor; }
    void endFlash(const QString& anchor);
};

// Where a request asks the view to scroll: the file's top, then (when `anchor`
// is set) the row 20 % down the view, highlighted.
struct DiffScroll {
    QString path;
    std::optional<QString> anchor;

    friend bool operator==(const DiffScroll&, const DiffScroll&) = default;
};

// The identifiers the layout gives to what navigation scrolls to.
QString fileScrollId(const QString& path);
QString lineScrollId(const QString& anchor);
QString hunkScrollId(const QString& path, int rowIndex);

// Only the word "VIEWED" counts as viewed ("DISMISSED" is a file that changed
// after it was viewed).
bool isViewed(const QMap<QString, QString>& viewed, const QString& path);
int viewedFileCount(const QList<DiffFileBlock>& blocks, const QMap<QString, QString>& viewed);

// Shows one review comment: unfolds its file when folded and scrolls to it,
// and to its row when the diff holds that row.
DiffScroll focusComment(
    DiffViewState& state, const DiffViewModel& model, bool rowsFirst, const GHReviewComment& comment);

// Moves to the next or previous open thread or file from `cursor`, wrapping
// at the ends (with a toast for threads). A thread's folded file is unfolded;
// a file is unfolded only in the compact presentation and unless generated.
// No stop at all: no scroll, and for threads the toast "No unresolved threads".
struct DiffNavStep {
    std::optional<DiffScroll> scroll;
    std::optional<QString> toast; // shown without an undo

    friend bool operator==(const DiffNavStep&, const DiffNavStep&) = default;
};
DiffNavStep followNav(DiffViewState& state, const DiffViewModel& model, bool rowsFirst, DiffNav::Kind kind);
