/*
 * Holds the state behind the new-thread panel and runs its requests as coroutines. load() fetches
 * labels for an issue, or branches for a pull request, where it also chooses a head and starts the
 * first comparison. Each later pick of head or base starts another, and its reply feeds both the
 * suggested texts and canSubmit(). submit() then hands the collected choices to Compose. Code that
 * resumes after a load or comparison request first checks that the form still exists, and a
 * comparison also checks that it is still the latest.
 */
#include "compose/new_thread_form.h"

#include "compose/compose.h"
#include "compose/pull_suggestion.h"
#include "core/text_cutting.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QPointer>

namespace {

// Matches the name exactly, including case. None means the branch is not in the loaded list, which
// is also the case before the branches arrive.
std::optional<QString> shaOf(const QList<GHBranch>& branches, const QString& name)
{
    for (const GHBranch& branch : branches) {
        if (branch.name == name)
            return branch.commit.sha;
    }
    return std::nullopt;
}

}

NewThreadForm::NewThreadForm(
    Compose& compose, Session& session, Overlays& overlays, NewThread kind, GHRepo repo, QObject* parent)
    : QObject(parent)
    , m_compose(compose)
    , m_session(session)
    , m_overlays(overlays)
    , m_kind(std::move(kind))
    , m_repo(std::move(repo))
{
    // canSubmit() and submitTitle() both read the busy state, so a change of it has to reach
    // listeners as a change of the form.
    connect(&m_overlays, &Overlays::busyChanged, this, &NewThreadForm::changed);
}

void NewThreadForm::setTitle(const QString& value)
{
    if (value == m_title)
        return;
    m_title = value;
    Q_EMIT changed();
}

void NewThreadForm::setBodyText(const QString& value)
{
    if (value == m_body)
        return;
    m_body = value;
    Q_EMIT changed();
}

void NewThreadForm::togglePicked(const QString& label)
{
    // remove() returns false when the label was not picked, and that is the case in which it gets
    // inserted.
    if (!m_picked.remove(label))
        m_picked.insert(label);
    Q_EMIT changed();
}

void NewThreadForm::setLabelFilter(const QString& value)
{
    if (value == m_labelFilter)
        return;
    m_labelFilter = value;
    Q_EMIT changed();
}

QList<GHLabelInfo> NewThreadForm::shownLabels() const
{
    const QString filter = trimBlanks(m_labelFilter).toLower();
    if (filter.isEmpty())
        return m_labels;
    QList<GHLabelInfo> shown;
    for (const GHLabelInfo& label : m_labels) {
        // A picked label stays in the list even when the filter misses it, so it can still be seen
        // and unpicked.
        if (label.name.toLower().contains(filter) || m_picked.contains(label.name))
            shown.append(label);
    }
    return shown;
}

void NewThreadForm::setAssignMe(bool value)
{
    if (value == m_assignMe)
        return;
    m_assignMe = value;
    Q_EMIT changed();
}

void NewThreadForm::setDraft(bool value)
{
    if (value == m_draft)
        return;
    m_draft = value;
    Q_EMIT changed();
}

bool NewThreadForm::offersMe() const { return m_session.me() && !m_session.me()->login.isEmpty(); }

QCoro::Task<> NewThreadForm::pickHead(QString name)
{
    m_head = name;
    Q_EMIT changed();
    co_await runCompare();
}

QCoro::Task<> NewThreadForm::pickBase(QString name)
{
    m_base = name;
    Q_EMIT changed();
    co_await runCompare();
}

// Emits even when the value stays the same: runCompare() relies on this to announce the m_compare
// and m_compareError it has just written.
void NewThreadForm::setComparing(bool value)
{
    m_comparing = value;
    Q_EMIT changed();
}

bool NewThreadForm::canSubmit() const
{
    if (m_title.trimmed().isEmpty() || m_overlays.busy())
        return false;
    if (!m_kind.isPull())
        return true;
    // A failed comparison leaves m_compare empty and so blocks submitting, as does a head with 0
    // commits beyond the base.
    return m_head && *m_head != m_base && m_compare && m_compare->totalCommits > 0;
}

QString NewThreadForm::submitTitle() const
{
    if (m_overlays.busy())
        return QStringLiteral("Opening…");
    if (!m_kind.isPull())
        return QStringLiteral("Open issue →");
    return m_draft ? QStringLiteral("Open draft →") : QStringLiteral("Open pull request →");
}

QCoro::Task<> NewThreadForm::load()
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh)
        co_return;
    if (m_kind.isPull()) {
        co_await loadBranches();
        co_return;
    }
    // The form can be destroyed while the request is pending; the pointer then turns null, and no
    // member may be touched after the await.
    QPointer<NewThreadForm> self(this);
    QList<GHLabelInfo> labels;
    try {
        labels = co_await gh->getAllPages<GHLabelInfo>(
            QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/labels"), {}, 2);
    } catch (...) {
        // A failed load counts as a repository without labels; the issue can still be written and
        // sent.
        labels.clear();
    }
    if (!self)
        co_return;
    m_labels = labels;
    Q_EMIT changed();
}

QCoro::Task<> NewThreadForm::loadBranches()
{
    QPointer<NewThreadForm> self(this);
    // Set before the request, so the base is already known while the branches load.
    m_base = m_repo.defaultBranch;
    Q_EMIT changed();
    QList<GHBranch> branches;
    try {
        branches = co_await m_session.gh()->getAllPages<GHBranch>(
            QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/branches"), {}, 3);
    } catch (...) {
        branches.clear();
    }
    if (!self)
        co_return;
    m_branches = branches;
    // The head asked for wins, then the first recent push, then the first branch that is not the
    // base: with base "main" and branches "main", "fix-a", that is "fix-a". If none fits, m_head
    // is left alone.
    if (m_kind.head) {
        m_head = m_kind.head;
    } else if (!m_compose.recentPushes().isEmpty()) {
        m_head = m_compose.recentPushes().first().branch;
    } else {
        for (const GHBranch& branch : std::as_const(m_branches)) {
            if (branch.name != m_base) {
                m_head = branch.name;
                break;
            }
        }
    }
    Q_EMIT changed();
    co_await runCompare();
}

QCoro::Task<> NewThreadForm::runCompare()
{
    // Whatever was asked before no longer describes the pair now picked.
    const quint64 turn = ++m_compareTurn;
    const std::optional<GitHub> gh = m_session.gh();
    const std::optional<QString> headSha = m_head ? shaOf(m_branches, *m_head) : std::nullopt;
    const std::optional<QString> baseSha = shaOf(m_branches, m_base);
    // Commit ids come from GitHub's reply; one that is no path segment is not asked about.
    if (!gh || !m_head || *m_head == m_base || !headSha || !baseSha || !isNameSegment(*headSha)
        || !isNameSegment(*baseSha)) {
        // The turn has already advanced, so a comparison still pending will be dropped without
        // ending `comparing`; it has to be ended here.
        m_compare.reset();
        setComparing(false);
        co_return;
    }
    const QString head = *m_head;
    QPointer<NewThreadForm> self(this);
    m_compareError.reset();
    setComparing(true);
    std::optional<GHPullCompare> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<GHPullCompare> asking = gh->get<GHPullCompare>(QStringLiteral("repos/") + m_repo.fullName
            + QStringLiteral("/compare/") + *baseSha + QStringLiteral("...") + *headSha);
        reply = co_await std::move(asking);
    } catch (...) {
        // A handler cannot co_await and should not touch the form yet, so the failure is kept and
        // goes through the same checks as a reply.
        failure = std::current_exception();
    }
    // If a new pick raises the turn from 1 to 2 while request 1 is pending, answer 1 stops here
    // and leaves `comparing` on for request 2. The null check comes first because m_compareTurn is
    // itself a member.
    if (!self || turn != m_compareTurn)
        co_return;
    if (reply) {
        m_compare = reply;
        applySuggestion(reply->commits, head);
    } else {
        m_compare.reset();
        m_compareError = errorSentence(failure);
    }
    setComparing(false);
}

void NewThreadForm::applySuggestion(const QList<GHPullCompare::C>& commits, const QString& head)
{
    const PullSuggestion offered = PullSuggestion::from(commits, head);
    // All four texts start empty, so the first offer fills untouched fields. If "Fix a" was
    // offered and the user typed "Fix b", an offer of "Fix c" leaves the title alone. Title and
    // body are judged separately.
    if (m_title == m_autoTitle)
        m_title = offered.title;
    if (m_body == m_autoBody)
        m_body = offered.body;
    // Remembered even when the field was not overwritten, since the next comparison is made
    // against the latest offer.
    m_autoTitle = offered.title;
    m_autoBody = offered.body;
    Q_EMIT changed();
}

// Call it only while canSubmit() holds; nothing here tests that again. The title goes out trimmed,
// the body as typed.
QCoro::Task<bool> NewThreadForm::submit()
{
    const QString title = m_title.trimmed();
    if (m_kind.isPull())
        co_return co_await m_compose.createPullRequest(m_head.value_or(QString()), m_base, title, m_body, m_draft);
    QStringList labels;
    // Walking m_labels rather than the set gives the repository's order, as a QSet has none of its
    // own.
    for (const GHLabelInfo& label : std::as_const(m_labels)) {
        if (m_picked.contains(label.name))
            labels.append(label.name);
    }
    QStringList assignees;
    // offersMe() must be tested before me() is dereferenced, because it also covers a session
    // without a user.
    if (m_assignMe && offersMe())
        assignees.append(m_session.me()->login);
    co_return co_await m_compose.createIssue(title, m_body, labels, assignees);
}
