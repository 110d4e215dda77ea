#pragma once

#include "core/task_slot.h"
#include "github/gh_commit.h"

#include <QPointer>
#include <QWidget>

class CommitDiff;
class DiffView;
class QAbstractScrollArea;
class QVBoxLayout;
class RepoDetail;

// One commit's page inside the Commits tab: the crumb back to the history,
// who made it and when, copying the hash and opening it on GitHub, the
// headline and the rest of the message, then the count of files and lines
// and the read-only diff, loaded once the page shows. The page's scroll area
// (the nearest scrolling ancestor) starts at the header and shows the diff.
// GUI thread only.
class CommitDetail final : public QWidget {
    Q_OBJECT
public:
    CommitDetail(RepoDetail& page, GHCommit commit, QWidget* parent = nullptr);
    ~CommitDetail() override;

    const CommitDiff& diff() const { return *m_diff; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshDiff();
    void copyHash();

    RepoDetail& m_page;
    GHCommit m_commit;
    CommitDiff* m_diff;
    TaskSlot m_load;
    QVBoxLayout* m_column;
    QWidget* m_header;
    QWidget* m_diffArea = nullptr;
    DiffView* m_view = nullptr;
    QPointer<QAbstractScrollArea> m_outer;
    bool m_started = false;
};
