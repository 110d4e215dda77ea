#include "ui/code/commit_detail.h"

CommitDetail::CommitDetail(RepoDetail& page, GHCommit commit, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
    Q_UNUSED(commit);
}
