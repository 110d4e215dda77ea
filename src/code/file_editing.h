#pragma once

#include "code/edit_target.h"
#include "github/gh_repo.h"
#include "github/github.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Overlays;

// Fetches `path` of the repository's default branch for editing. Nothing,
// after a toast that says why, when it can't be edited here; nothing and no
// toast without a client. Never throws.
QCoro::Task<std::optional<EditTarget>> openFileEditor(
    std::optional<GitHub> gh, GHRepo repo, QString path, Overlays& overlays);
