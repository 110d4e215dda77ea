#pragma once

#include "github/gh_commit.h"
#include "ui/kit/visible_part.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ChangeCoalescer;
class CommitFilterChip;
class CommitPathField;
class CommitsLoader;
class Dropdown;
class QAbstractScrollArea;
class QVBoxLayout;
class RepoDetail;
class BoxedList;
class VisiblePartFollower;

// The Commits tab: a header with the count held, the branch, author and path
// filters and the "on github" link, then the history in boxes by day. A row
// opens its commit through the page; the last row loads the next page when a
// fifth of it shows in the page's scroll area (the nearest scrolling
// ancestor); coming back scrolls the opened commit to the middle. Rows are
// painted in one boxed list, 50 to a page. GUI thread only.
class RepoCommits final : public QWidget, public VisiblePart {
    Q_OBJECT
public:
    explicit RepoCommits(RepoDetail& page, QWidget* parent = nullptr);
    ~RepoCommits() override;

    CommitsLoader& loader() const { return *m_loader; }
    // The history's list while it shows: a commit's row has its sha for key.
    BoxedList* list() const { return m_box; }
    // The frame, in this view, of the row of `key` shown now: a commit's sha,
    // or "commitsOlder" for the row that loads older commits.
    std::optional<QRect> rowFrame(const QString& key) const;

    void setVisiblePart(double top, double height) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the body shows; a new one rebuilds it.
    struct BodyState {
        enum class Kind { loading, problem, empty, noMatch, list } kind = Kind::loading;
        QString text;
        QList<GHCommit> commits;
        bool more = false;
        friend bool operator==(const BodyState&, const BodyState&) = default;
    };

    void refresh();
    void refreshHeader();
    BodyState bodyState() const;
    void rebuildBody(const BodyState& state);
    QWidget* buildList(const BodyState& state);
    void appendRows(const QList<GHCommit>& commits, bool more);
    void scrollToOpened();
    void findScrollArea();

    RepoDetail& m_page;
    CommitsLoader* m_loader;
    QVBoxLayout* m_column;
    QWidget* m_header = nullptr;
    std::optional<QString> m_headerDetail;
    CommitFilterChip* m_branchChip;
    CommitFilterChip* m_authorChip;
    Dropdown* m_branchMenu = nullptr;
    Dropdown* m_authorMenu;
    CommitPathField* m_pathField;
    QWidget* m_body = nullptr;
    std::optional<BodyState> m_shown;
    class Rows;
    std::unique_ptr<Rows> m_rows;
    BoxedList* m_box = nullptr; // the list while it shows
    bool m_olderSeen = false;
    std::optional<QString> m_scrollTo; // the opened commit, until its row is scrolled to
    QPointer<QAbstractScrollArea> m_outer;
    VisiblePartFollower* m_follower = nullptr;
    bool m_started = false;
};
