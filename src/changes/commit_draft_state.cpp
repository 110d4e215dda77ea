/*
 * Keeps the text and switches of a commit box and works out, from them and the working copy's
 * current status, what the box shows and allows. A change sets its fields first and emits
 * changed() last, because the handler connected in the constructor then hands the text and its
 * typed state to the screen state, from which the next box starts. Git work runs in coroutines,
 * and the box may be destroyed while one waits. After each co_await they therefore check a
 * QPointer before they touch a member.
 */
#include "changes/commit_draft_state.h"

#include "changes/changes_screen_state.h"
#include "core/character_count.h"
#include "core/text_shortening.h"
#include "model/overlays.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QPointer>

namespace {

constexpr int targetBranchLength = 18;
constexpr int maxCoauthorRows = 60;
constexpr qsizetype counterFrom = 51;
constexpr qsizetype amberFrom = 73;

// Sums the two lists, so a file listed as both staged and unstaged counts twice.
qsizetype changedFiles(const GitStatus& status) { return status.staged.size() + status.unstaged.size(); }

QString files(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

}

CommitDraftState::CommitDraftState(ChangesScreenState& screen, Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_overlays(overlays)
{
    // A box made again over the same clone (the screen left and came back)
    // goes on from what the last one held.
    const ChangesScreenState::BoxText& kept = screen.boxText();
    m_summary = kept.summary;
    m_details = kept.details;
    // Kept text that nobody typed counts as filled in, so holdsTyped() stays false for it and a
    // later draft may replace it. For typed text m_filled stays empty, which makes every non-blank
    // field count as typed.
    if (!kept.typed)
        m_filled = Fields{m_summary, m_details};
    connect(this, &CommitDraftState::changed, this, [this] {
        m_screen.setBoxText({m_summary, m_details, holdsTyped()});
    });
}

void CommitDraftState::setSummary(const QString& text)
{
    // Equal text emits nothing, so a view that writes back the text it was just given can't set
    // off a loop of signals.
    if (text == m_summary)
        return;
    m_summary = text;
    Q_EMIT changed();
}

void CommitDraftState::setDetails(const QString& text)
{
    if (text == m_details)
        return;
    m_details = text;
    Q_EMIT changed();
}

void CommitDraftState::addCoauthor(const QString& identity)
{
    // The list isn't searched for a repeat here; coauthorItems() offers only identities that
    // aren't in it.
    m_coauthors.append(identity);
    Q_EMIT changed();
}

void CommitDraftState::removeCoauthor(const QString& identity)
{
    if (m_coauthors.removeAll(identity) > 0)
        Q_EMIT changed();
}

QString CommitDraftState::nameOf(const QString& identity)
{
    const qsizetype at = identity.indexOf(QLatin1String(" <"));
    return at < 0 ? identity : identity.left(at);
}

bool CommitDraftState::showsCommitWord() const { return m_amend || changedFiles(m_copy.status()) > 0; }

QString CommitDraftState::targetLineFor(const GitStatus& status, bool amend)
{
    // A status without a branch goes by HEAD, and truncatePath shortens a long name to fit the
    // header.
    const QString branch = truncatePath(targetBranchLength, status.branch.value_or(QStringLiteral("HEAD")));
    if (amend)
        return QStringLiteral("the last commit on ") + branch;
    // Staged files win over the total: 2 staged and 3 unstaged on main give "2 files → main",
    // while 0 staged and 3 unstaged give "all 3 files → main". Amending was answered above, so it
    // never reads "nothing to commit".
    const qsizetype all = changedFiles(status);
    if (all == 0)
        return QStringLiteral("nothing to commit");
    if (!status.staged.isEmpty())
        return files(status.staged.size()) + QStringLiteral(" → ") + branch;
    return QStringLiteral("all ") + files(all) + QStringLiteral(" → ") + branch;
}

bool CommitDraftState::canCommitWith(
    const GitStatus& status, const std::optional<QString>& busy, const QString& summary, bool amend)
{
    // Amending lifts only the need for changed files, since a new message alone is reason enough.
    // Conflicts, a running operation or a blank summary still stop it.
    return !summary.trimmed().isEmpty() && !busy && status.conflicts() == 0 && (amend || changedFiles(status) > 0);
}

QString CommitDraftState::buttonTipFor(const GitStatus& status, bool amend)
{
    if (status.conflicts() > 0)
        return QStringLiteral("Fix the conflicts first");
    // A clone with no changes gets the plain tip too; the one about every file is kept for changes
    // of which none is staged.
    if (!status.staged.isEmpty() || amend || changedFiles(status) == 0)
        return QStringLiteral("Commit what's staged");
    return QStringLiteral("Nothing is staged, so every changed file goes in");
}

std::optional<CommitDraftState::Counter> CommitDraftState::counterFor(const QString& summary)
{
    // 50 characters give no counter, 51 to 72 a plain one, and 73 or more an amber one.
    const qsizetype count = characterCount(summary);
    if (count < counterFrom)
        return std::nullopt;
    return Counter{count, count >= amberFrom};
}

QString CommitDraftState::amendTipFor(const GitStatus& status)
{
    // With an upstream and nothing ahead of it, the last commit is already there. Without an
    // upstream the ahead count proves nothing, so the plain tip is used.
    if (status.upstream && status.ahead == 0)
        return QStringLiteral("Change the last commit. It's already pushed, so pushing it again would need a force "
                              "push, which Quillmore doesn't do.");
    return QStringLiteral("Change the last commit instead of making a new one");
}

QString CommitDraftState::targetLine() const { return targetLineFor(m_copy.status(), m_amend); }

bool CommitDraftState::canCommit() const { return canCommitWith(m_copy.status(), m_copy.busy(), m_summary, m_amend); }

QString CommitDraftState::buttonTip() const { return buttonTipFor(m_copy.status(), m_amend); }

std::optional<CommitDraftState::Counter> CommitDraftState::counter() const { return counterFor(m_summary); }

bool CommitDraftState::canAmend() const { return m_copy.status().head.has_value(); }

QString CommitDraftState::amendTip() const { return amendTipFor(m_copy.status()); }

QList<DropItem> CommitDraftState::coauthorItems()
{
    // The menu rows can outlive the box, so each action checks this pointer before it adds anyone.
    QPointer<CommitDraftState> self(this);
    QList<DropItem> items;
    for (const QString& identity : m_people) {
        if (m_coauthors.contains(identity))
            continue;
        // The cap counts rows, not candidates: with 70 people of whom 5 are chosen, 60 rows are
        // still offered.
        if (items.size() == maxCoauthorRows)
            break;
        DropItem item;
        item.title = nameOf(identity);
        // The name ends at the first " <" but the address starts at the last one, so "Ann <x> <y>"
        // gives the title "Ann" and the detail "<y>". Adding 1 skips the space and keeps the
        // bracket.
        const qsizetype address = identity.lastIndexOf(QLatin1String(" <"));
        if (address >= 0)
            item.detail = identity.mid(address + 1);
        item.keywords = identity;
        item.action = [self, identity] {
            if (self)
                self->addCoauthor(identity);
        };
        items.append(item);
    }
    // Also reached when every candidate is already chosen. The row is disabled and its action does
    // nothing.
    if (items.isEmpty()) {
        DropItem nobody;
        nobody.title = QStringLiteral("nobody else has committed here yet");
        nobody.disabled = true;
        nobody.action = [] {};
        items.append(nobody);
    }
    return items;
}

QCoro::Task<> CommitDraftState::setAmend(bool on)
{
    if (on == m_amend)
        co_return;
    m_amend = on;
    if (!on) {
        // Set only if the last commit's message was really loaded. Text that kept the message out
        // stays in the fields when the switch goes off.
        if (m_amendWas) {
            m_summary = m_amendWas->summary;
            m_details = m_amendWas->details;
            m_amendWas.reset();
        }
        Q_EMIT changed();
        co_return;
    }
    // The switch shows at once, before git has answered.
    Q_EMIT changed();
    QPointer<CommitDraftState> self(this);
    auto reading = m_copy.lastCommitMessage();
    const std::optional<WorkingCopy::Draft> last = co_await std::move(reading);
    // While git was read the box may have gone, text may have been typed or the switch turned off
    // again; in each case the message is dropped. Even a single space counts as text here, unlike
    // in holdsTyped().
    if (!self || !last || !self->m_summary.isEmpty() || !self->m_details.isEmpty() || !self->m_amend)
        co_return;
    // Both fields are empty at this point, so switching off later clears them, along with edits
    // made to the loaded message.
    self->m_amendWas = Fields{self->m_summary, self->m_details};
    self->m_summary = last->summary;
    self->m_details = last->body;
    Q_EMIT self->changed();
}

void CommitDraftState::takeDraft()
{
    // Returns before the draft is taken, so it is not used up while the fields belong to an amend.
    if (m_amend)
        return;
    const ChangesScreenState::DraftFill fill = m_screen.commitDraftFill();
    const std::optional<WorkingCopy::Draft> draft = m_screen.takeCommitDraft();
    if (!draft)
        return;
    if (fill == ChangesScreenState::DraftFill::untypedOnly && holdsTyped())
        return;
    m_summary = draft->summary;
    m_details = draft->body;
    // Remembered before changed() goes out, because the handler asks holdsTyped() and would
    // otherwise report the draft as typed.
    m_filled = Fields{m_summary, m_details};
    Q_EMIT changed();
}

bool CommitDraftState::holdsTyped() const
{
    // Each field is compared with its own filled text. After a draft of "Fix" and "Body", changing
    // the details to "Body 2" counts as typed, but emptying them doesn't.
    const auto typed = [](const QString& text, const QString& filled) {
        return !text.trimmed().isEmpty() && text != filled;
    };
    const Fields filled = m_filled.value_or(Fields{});
    return typed(m_summary, filled.summary) || typed(m_details, filled.details);
}

QCoro::Task<> CommitDraftState::loadCandidates()
{
    QPointer<CommitDraftState> self(this);
    auto reading = m_copy.coauthorCandidates();
    QStringList people = co_await std::move(reading);
    if (!self)
        co_return;
    self->m_people = std::move(people);
    Q_EMIT self->changed();
}

QCoro::Task<> CommitDraftState::commit()
{
    if (!canCommit())
        co_return;
    QPointer<CommitDraftState> self(this);
    const QString branch = m_copy.status().branch.value_or(QStringLiteral("HEAD"));
    // Copies of what is committed, to compare with the fields afterwards. The overlays are held by
    // a local reference as well, so the toast still appears when the box is gone by then.
    const QString summary = m_summary;
    const QString details = m_details;
    const QStringList coauthors = m_coauthors;
    const bool amend = m_amend;
    Overlays& overlays = m_overlays;

    std::optional<QString> failure;
    auto committing = m_copy.commit(summary, details, coauthors, amend);
    try {
        co_await std::move(committing);
    } catch (const Git::Failure& error) {
        failure = error.message();
    }
    // A failed commit leaves every field as it is, ready for another try.
    if (failure) {
        overlays.showToast(*failure);
        co_return;
    }
    overlays.showToast(
        amend ? QStringLiteral("Amended the last commit on ") + branch : QStringLiteral("Committed to ") + branch);
    if (!self)
        co_return;
    // What was typed while the commit ran stays for the next one.
    if (self->m_summary == summary)
        self->m_summary.clear();
    if (self->m_details == details)
        self->m_details.clear();
    if (self->m_coauthors == coauthors)
        self->m_coauthors.clear();
    if (self->m_amend == amend)
        self->m_amend = false;
    // The saved fields belong to the finished commit; putting them back later would overwrite what
    // was typed while it ran.
    self->m_amendWas.reset();
    // With no filled text on record, whatever is left in the fields counts as typed, and a draft
    // for untyped fields leaves it alone.
    self->m_filled.reset();
    Q_EMIT self->changed();
    if (self->m_summary.isEmpty() && self->m_details.isEmpty())
        Q_EMIT self->committed();
}
