#pragma once

#include <QWidget>

class RepoDetail;

// Stub: The Commits tab: the history by day with its branch, author and path filters; a row opens the commit.
class RepoCommits final : public QWidget {
    Q_OBJECT
public:
    explicit RepoCommits(RepoDetail& page, QWidget* parent = nullptr);
};
