#include "ui/code/empty_repo_card.h"

EmptyRepoCard::EmptyRepoCard(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
