#pragma once

#include "github/github.h"

#include <QString>
#include <QUrl>

#include <optional>

// Where a repository text's relative pictures come from: `folder` is the
// raw-content folder its addresses resolve against (ending in "/"), and a
// picture inside it is a file of `fullName` at `ref`, read through the
// signed-in client, so private repositories and stand-in hosts show theirs.
// Pictures outside the folder stay remote ones (ImageLoader::load).
struct RepoPictures {
    QUrl folder;
    GitHub gh;
    QString fullName;
    QString ref;

    // The repository path `url` names inside the folder; none for an address
    // outside it, with a query or a fragment, or naming the folder itself.
    std::optional<QString> pathOf(const QUrl& url) const;
};
