#pragma once

#include "code/commit_pages.h"
#include "core/cancellation.h"
#include "core/task_slot.h"
#include "github/gh_branch.h"
#include "github/gh_commit.h"
#include "model/drop_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class RepoDetail;

// The Commits tab's loads and what lasts only as long as the tab's view: the
// older-page flag, the error line and the branch and author choices. What
// was loaded lives in the page's CommitHistory; the path filter is the page's
// commitPath.
//
// The first page is loaded under the query key: once the view shows (start)
// and again whenever the key changes, a new run replacing the one before. A
// run that a newer key overtook, or that outlived this object, writes
// nothing. Every change of the view state emits `changed`. GUI thread only.
class CommitsLoader final : public QObject {
    Q_OBJECT
public:
    explicit CommitsLoader(RepoDetail& page, QObject* parent = nullptr);

    // ---- View state ----
    // An older page is being fetched.
    bool loading() const { return m_loading; }
    // The error line.
    const std::optional<QString>& problem() const { return m_problem; }
    const QList<GHBranch>& branches() const { return m_branches; }
    // The author choices after "anyone".
    const QStringList& people() const { return m_people; }
    // "100 of 250 contributors: type a login to find the others" when GitHub
    // has more contributors than the people; empty otherwise.
    const QString& peopleShortfall() const { return m_peopleShortfall; }

    // ---- Derived ----
    CommitFilter filter() const;
    // The picked branch, else the repository's default.
    QString branchName() const;
    QStringList queryKey() const;
    QMap<QString, QString> pageQuery(int page) const;
    QString webLink() const;
    // The held commits were loaded for the current key.
    bool loaded() const;
    // "120+ on main" once the list for the key holds commits; else none.
    std::optional<QString> headerDetail() const;
    // The signed-in login, or "".
    QString me() const;
    QList<DropItem> branchItems() const;
    // "anyone", the people, then the shortfall as a row that can't be chosen.
    QList<DropItem> authorItems() const;
    // The author chip's text: "anyone", "you" or the login.
    QString authorChip() const;

    // ---- Loads ----
    // Loads the first page unless the held list is for the current key, and
    // from now on again after every change of the key.
    void start();
    // Page 1 for the current key, replacing what is held; writes nothing once
    // `cancel` fired.
    QCoro::Task<> loadFirstPage(Cancellation cancel = {});
    // The next page after those held, when more may come and nothing else
    // is out; dropped when the key changed meanwhile; a failure keeps all.
    QCoro::Task<> loadOlder();
    // The branch choices (3 pages at most) and the people, each once.
    QCoro::Task<> loadBranches();
    QCoro::Task<> loadPeople();

    // ---- Path field ----
    // Sets the page's path filter from the field's text.
    void submitPath(const QString& draft);

Q_SIGNALS:
    void changed();

private:
    void followKey();
    void setLoading(bool value);
    void setProblem(const std::optional<QString>& value);

    RepoDetail& m_page;
    TaskSlot m_firstPage;
    std::optional<QStringList> m_followedKey; // the key the last keyed run was for
    bool m_loading = false;
    std::optional<QString> m_problem;
    QList<GHBranch> m_branches;
    QStringList m_people;
    QString m_peopleShortfall;
};
