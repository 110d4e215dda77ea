#pragma once

#include "github/gh_repo.h"
#include "model/drop_state.h"
#include "ui/kit/dropdown.h"

class Compose;

// The rows of the "+" menu of a repository's list: a new issue, and a new
// pull request, offered but disabled unless the user may push there. The
// details name the keys of the menu commands that do the same.
QList<DropItem> newThreadItems(Compose& compose, const GHRepo& repo);

// The "+" anchor beside the list's tabs that opens those rows below it,
// aligned to its trailing edge. GUI thread only.
class NewThreadMenu : public Dropdown {
    Q_OBJECT
public:
    NewThreadMenu(Compose& compose, const GHRepo& repo, QWidget* parent = nullptr);
};
