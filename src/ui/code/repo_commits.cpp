#include "ui/code/repo_commits.h"

RepoCommits::RepoCommits(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
