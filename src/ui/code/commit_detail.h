#pragma once

#include "github/gh_commit.h"

#include <QWidget>

class RepoDetail;

// Stub: One commit's page inside the Commits tab, with its diff; back closes it.
class CommitDetail final : public QWidget {
    Q_OBJECT
public:
    explicit CommitDetail(RepoDetail& page, GHCommit commit, QWidget* parent = nullptr);
};
