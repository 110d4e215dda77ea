#pragma once

#include <QWidget>

class RepoDetail;

// Stub: The card of a repository without commits: the commands that push a project to it.
class EmptyRepoCard final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyRepoCard(RepoDetail& page, QWidget* parent = nullptr);
};
