#pragma once

#include "github/github.h"

#include <QString>
#include <QUrl>

#include <optional>

// Where a repository text's own pictures come from: `folder` is the
// raw-content folder its addresses resolve against (ending in "/"), and a
// picture inside it is a file of `fullName` at `ref`; so is an absolute
// address of a raw file on the repository's web page `page` (its
// "/raw/<ref>/<path>"), at the ref it names. Both are read through the
// signed-in client, so private repositories and stand-in hosts show them.
// Other pictures stay remote ones (ImageLoader::load).
struct RepoPictures {
    QUrl folder;
    GitHub gh;
    QString fullName;
    QString ref;
    QUrl page;

    // One file of the repository at one ref.
    struct File {
        QString ref;
        QString path;
        friend bool operator==(const File&, const File&) = default;
    };

    // The repository file `url` names; none for an address of another
    // repository or host, with a query, a fragment or a "." or ".." piece
    // in its path, or naming the folder or the ref alone.
    std::optional<File> fileOf(const QUrl& url) const;
};
