#pragma once

#include "changes/changes_services.h"
#include "changes/hunk_texts.h"
#include "changes/review/self_review.h"
#include "ui/changes/finding_note.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <optional>

class ChangesScreenState;
class WorkingCopy;

// What the diff panes show of the clone's self review: the notes under the
// lines of a file, the review's word on the file and its parts, and what a
// press on a note's button does. Follows the screen's review:
// `changed` when the notes or the words may have changed (a new review, its
// state, its answer, a finding ignored), `buttonsChanged` when only the
// buttons' state may have (the clone became busy or idle). GUI thread; the
// screen's state and the services outlive it.
class ChangesFindingNotes final : public QObject {
    Q_OBJECT
public:
    ChangesFindingNotes(ChangesScreenState& screen, const ChangesServices& services, QObject* parent = nullptr);

    // The review, when it is done; nothing shows of a review at work.
    const SelfReview* doneReview() const;
    // The notes of `path`: its findings by line without the ignored ones.
    QMap<qint64, ChangesFindingNote> notesFor(const QString& path, double gutter, bool plain) const;
    std::function<void(const SelfReview::Finding&, ChangesFindingButtons::Action)> onNote() const;
    // The review's note on `path`, when done and it has one.
    std::optional<SelfReview::FileNote> fileNote(const QString& path) const;
    // The title of the first part of `path`'s note within a range of lines.
    HunkTitle partTitle(const QString& path) const;
    // Moves on with every `changed`: a pane compares it to lay out again.
    int generation() const { return m_generation; }

Q_SIGNALS:
    void changed();
    void buttonsChanged();

private:
    // What the panes show of the review; a change elsewhere (a pick, the
    // cost) lays nothing out again.
    struct Shown {
        const SelfReview* review = nullptr;
        bool done = false;
        QString summary;
        QList<SelfReview::Finding> findings;
        QMap<QString, SelfReview::FileNote> files;
        QSet<int> ignored;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void follow();
    void noteChange();

    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    ChangesServices m_services;
    QPointer<SelfReview> m_review;
    QMetaObject::Connection m_watch;
    Shown m_shown;
    int m_generation = 0;
    // The person's editor, looked up once per change of the notes: a pane of
    // many files asks for each.
    mutable std::optional<std::optional<QString>> m_editor;
};
