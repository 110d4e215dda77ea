#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "records/pending_comment.h"
#include "pulls/writes/review_thread.h"
#include "pulls/writes/suggestion.h"
#include "pulls/diff/comment_group.h"
#include "pulls/diff/diff_compose.h"
#include "ui/diff/line_composer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class OwnTextEditor;
class QVBoxLayout;
struct DiffViewModel;
struct DiffViewState;

// The wording of new line comments in one embedding of the diff: the
// composer's caption and send button, the time text of pending comments, and
// whether new comments are review comments that may propose a change.
struct LineNoteWords {
    QString note;
    QString action;
    QString badge;
    bool suggests = false;

    friend bool operator==(const LineNoteWords&, const LineNoteWords&) = default;
};

// What is the same for every note area of one diff: who is signed in, the
// wording, the gutter width and which of the embedder's actions exist.
struct DiffNoteSettings {
    QString me; // the signed-in login, empty when nobody is
    LineNoteWords words;
    double gutterWidth = 0;
    bool replies = false; // the embedder sends replies
    bool resolves = false; // the embedder resolves and reopens threads
    bool applies = false; // the embedder commits suggestions
    bool editsLines = false; // the embedder edits and deletes the user's own review comments
    bool takesComments = false; // the view keeps pending comments

    friend bool operator==(const DiffNoteSettings&, const DiffNoteSettings&) = default;
};

// The notes under one row: its thread groups, its pending comments, the new
// comment's range when the composer belongs here, the view state the notes
// read, and the rows of the row's file (for the lines a suggestion replaces).
struct DiffNoteContent {
    QString anchor;
    QList<CommentGroup> groups;
    QList<PendingComment> pending;
    std::optional<DiffCompose> composing;
    bool canWidenUp = false; // the composer's range may cover the line above
    QList<DiffLine> rows;
    QSet<QString> openResolved;
    std::optional<QString> replying;
    std::optional<qint64> editingLine;
    std::optional<QUuid> editingPending;

    // No thread, no pending comment and no composer: the area takes no room.
    bool isEmpty() const { return groups.isEmpty() && pending.isEmpty() && !composing; }

    // The notes at `anchor` of the block at `blockIndex`, read from the
    // view's model and state. The composer belongs here when the range's path,
    // side and last line form this anchor.
    static DiffNoteContent at(
        const DiffViewModel& model, const DiffViewState& state, int blockIndex, const QString& anchor);

    friend bool operator==(const DiffNoteContent&, const DiffNoteContent&) = default;
};

// The composer's range caption: "line 7", or "lines 4–6" for a range.
QString composerRangeText(const DiffCompose& compose);
// What the composer of a new comment at this content is given: the prompt
// ("comment" when the wording suggests, else "note", " on ", the range and
// "…"), the wording's caption and action, the current lines for "suggest" (new
// side only), and the range buttons the range allows.
LineComposer::Inputs composerInputs(const DiffNoteSettings& settings, const DiffNoteContent& content);

// The live views under one diff row: a column, 8 points between items, of one
// thread view per group, one row per pending comment and the line composer
// when it belongs here; indented by the gutter width plus 26 points, with 8
// points above and below. Empty content takes no room (height 0).
//
// The area shows what it is given and reports what the user does through its
// signals; the diff view changes its state and hands the new content back
// with setContent. Editors keep their text across setContent while they still
// belong: the composer while the content has a range, a reply editor while
// its group is the one replied to, an edit while the same comment is edited.
// The user's own and pending comments are edited in the timeline's own-text
// editor; saving an own review comment awaits the line saver.
//
// GUI thread only.
class DiffNoteArea : public QWidget {
    Q_OBJECT
public:
    // Saves the new text of one of the user's review comments; true closes its editor.
    using SaveLine = std::function<QCoro::Task<bool>(GHReviewComment comment, QString text)>;

    DiffNoteArea(const DiffNoteSettings& settings, const DiffNoteContent& content, QWidget* parent = nullptr);
    ~DiffNoteArea() override;

    void setLineSaver(SaveLine save) { m_saveLine = std::move(save); }
    const SaveLine& lineSaver() const { return m_saveLine; }

    void setContent(const DiffNoteContent& content);
    void setSettings(const DiffNoteSettings& settings);
    const DiffNoteContent& content() const { return m_content; }
    const DiffNoteSettings& settings() const { return m_settings; }

    // The composer of a new comment shown now, or null.
    LineComposer* composer() const;
    // The editor shown under `key` ("new", or "reply:" and a group id), or null.
    LineComposer* editorAt(const QString& key) const;
    // The own-text editor shown under `key` ("line:" and a comment id,
    // "pending:" and a pending comment's id), or null.
    OwnTextEditor* ownEditorAt(const QString& key) const;

    // For the area's own views while they are built: the editor under `key`,
    // the one already shown (keeping its draft) or a new one, given `inputs`
    // either way and moved into `parent`.
    LineComposer* editor(const QString& key, const LineComposer::Inputs& inputs, QWidget* parent);
    // The same for an own-text editor: a new one starts from `original` with
    // these actions; one already shown keeps its text, its running save and
    // the actions it was made with.
    OwnTextEditor* ownEditor(const QString& key, const QString& original, std::function<void()> cancel,
        std::function<QCoro::Task<bool>(QString)> save, QWidget* parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Thread folding, replying and resolving.
    void resolvedThreadOpened(const QString& threadId);
    void resolvedThreadFolded(const QString& threadId);
    void replyStarted(const QString& groupId);
    void replyCancelled();
    // Sent for the first comment of the group; the editor stays open with its
    // text until the view clears `replying`.
    void replySent(const GHReviewComment& comment, const QString& text);
    // Resolve (true) or reopen (false). Resolving also folds the thread back.
    void resolveRequested(const ReviewThread& thread, bool resolve);

    // The user's own review comments.
    void suggestionApplied(const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& current);
    void lineEditStarted(qint64 commentId);
    void lineEditCancelled();
    // `anchorId` is where the own menu registered itself ("own-line-" and the id).
    void lineDeleteRequested(const GHReviewComment& comment, const QString& anchorId);

    // Pending comments.
    void pendingEditStarted(const QUuid& id);
    void pendingEditCancelled();
    void pendingEdited(const QUuid& id, const QString& body);
    void pendingRemoved(const QUuid& id);

    // The composer of a new comment.
    void composerWidened();
    void composerNarrowed();
    void composerCancelled();
    void composerAdded(const QString& text);
    // An editor was made (not when an existing one moves): the embedder may
    // add its controls.
    void editorMade(LineComposer* editor);

    void linkActivated(const QString& address);
    // The area's height for its width may have changed.
    void heightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    DiffNoteSettings m_settings;
    DiffNoteContent m_content;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_views = nullptr;
    QHash<QString, LineComposer*> m_editors;
    QHash<QString, OwnTextEditor*> m_ownEditors;
    QSet<QString> m_claimed;
    SaveLine m_saveLine;
};
