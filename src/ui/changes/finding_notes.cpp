/*
 * Follows the screen's current review and turns a finished one into notes, file words and part
 * titles for the diff panes. A change of the review goes through `noteChange`, which compares a
 * snapshot of what is shown and emits `changed` when it differs. Busy changes skip that and emit
 * `buttonsChanged`, because the notes ask for their buttons at the time of use. The callbacks
 * handed out hold a guarded pointer to the review they were made for, so panes should fetch them
 * again after `changed`.
 */
#include "ui/changes/finding_notes.h"

#include "changes/changes_screen_state.h"
#include "ui/changes/changes_claude_line.h"
#include "ui/kit/bind.h"
#include "workingcopy/local_app.h"
#include "workingcopy/working_copy.h"

using Change = ChangesScreenState::Change;

ChangesFindingNotes::ChangesFindingNotes(ChangesScreenState& screen, const ChangesServices& services, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_services(services)
{
    watch(this, screen.changes(), Change::review, [this] { follow(); });
    watch(this, screen.changes(), Change::busy, [this] { buttonsChanged(); });
    // The watches report later changes; this call takes up the review that is already there.
    follow();
}

void ChangesFindingNotes::follow()
{
    // Drops the watch on the previous review first, so it can't trigger updates for the new one.
    disconnect(m_watch);
    m_review = m_screen.review();
    if (m_review) {
        m_watch = watch(this, m_review->changes(),
            ChangeCoalescer::flagsOf(SelfReview::Change::state) | ChangeCoalescer::flagsOf(SelfReview::Change::answer)
                | ChangeCoalescer::flagsOf(SelfReview::Change::choices),
            [this] { noteChange(); });
    }
    // Runs without a review too: the snapshot is then empty, and panes that showed notes are told
    // to clear them.
    noteChange();
}

void ChangesFindingNotes::noteChange()
{
    Shown shown;
    // Compared by address, so a new review counts as a change even when its contents are equal.
    // Until a review is done the other fields stay at their defaults, and its progress causes no
    // new layout.
    shown.review = m_review.data();
    if (const SelfReview* review = doneReview()) {
        shown.done = true;
        shown.summary = review->summary();
        shown.findings = review->findings();
        shown.files = review->files();
        shown.ignored = review->ignored();
    }
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_editor.reset();
    // Raised before the signal, so a pane that compares generations in its slot sees the new
    // number.
    ++m_generation;
    Q_EMIT changed();
}

const SelfReview* ChangesFindingNotes::doneReview() const
{
    return m_review && m_review->state().is(SelfReview::State::Kind::done) ? m_review.data() : nullptr;
}

QMap<qint64, ChangesFindingNote> ChangesFindingNotes::notesFor(const QString& path, double gutter, bool plain) const
{
    QMap<qint64, ChangesFindingNote> notes;
    const SelfReview* review = doneReview();
    if (!review)
        return notes;
    const QMap<int, QList<SelfReview::Finding>> byLine = review->findingsByLine(path);
    if (byLine.isEmpty())
        return notes;
    // The outer optional says whether the lookup was made, the inner one whether an editor was
    // found; a missing editor is remembered as well.
    if (!m_editor) {
        const std::optional<LocalApp> app = LocalApp::preferred();
        m_editor = app ? std::optional<QString>(app->name) : std::nullopt;
    }
    const std::optional<QString> editor = *m_editor;
    const QPointer<SelfReview> guarded = m_review;
    const WorkingCopy* copy = &m_copy;
    for (auto line = byLine.cbegin(); line != byLine.cend(); ++line) {
        ChangesFindingNote note;
        for (const SelfReview::Finding& finding : line.value()) {
            if (!review->ignored().contains(finding.id))
                note.findings.append(finding);
        }
        // A line whose findings are all ignored gets no note, so no empty block is inserted.
        if (note.findings.isEmpty())
            continue;
        note.speaker = ChangesClaudeLine::reviewVoice();
        note.plain = plain;
        note.gutter = gutter;
        // `plain` and `editor` are fixed when the note is made, while the review and the copy are
        // read at each call. Once the review is destroyed the note has no buttons.
        note.buttonsOf = [guarded, copy, plain, editor](const SelfReview::Finding& finding) {
            return guarded ? ChangesFindingButtons::buttons(*copy, *guarded, finding, false, plain, editor)
                           : QList<ChangesFindingButtons::Button>{};
        };
        notes.insert(line.key(), note);
    }
    return notes;
}

std::function<void(const SelfReview::Finding&, ChangesFindingButtons::Action)> ChangesFindingNotes::onNote() const
{
    const QPointer<SelfReview> guarded = m_review;
    WorkingCopy* copy = &m_copy;
    Overlays* overlays = &m_services.overlays;
    return [guarded, copy, overlays](const SelfReview::Finding& finding, ChangesFindingButtons::Action action) {
        if (guarded)
            ChangesFindingButtons::act(action, *copy, *guarded, finding, *overlays);
    };
}

std::optional<SelfReview::FileNote> ChangesFindingNotes::fileNote(const QString& path) const
{
    const SelfReview* review = doneReview();
    if (!review)
        return std::nullopt;
    const auto found = review->files().constFind(path);
    return found == review->files().cend() ? std::nullopt : std::optional<SelfReview::FileNote>(*found);
}

HunkTitle ChangesFindingNotes::partTitle(const QString& path) const
{
    const std::optional<SelfReview::FileNote> note = fileNote(path);
    if (!note || note->parts.isEmpty())
        return {};
    return [parts = note->parts](qint64 first, qint64 last) -> std::optional<QString> {
        const auto part = parts.lowerBound(int(first));
        if (part == parts.cend() || part.key() > last)
            return std::nullopt;
        return part.value();
    };
}
