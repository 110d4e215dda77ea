#pragma once

#include "desktop/command_request.h"

#include <QString>

#include <optional>

// The `quillmore` command's side of a request.

// The repository a remote address names, "owner/name": the last two parts
// of its path, in the https ("https://host/o/n.git"), ssh
// ("ssh://git@host/o/n") or scp-like ("git@host:o/n.git") form, ".git" and
// a trailing "/" dropped. None for anything else. Pure.
std::optional<QString> repoNamedByRemote(const QString& remoteUrl);

// Makes `folder` the person's private requests folder: created owner-only
// when missing (parents too), and refused unless it is a real folder (not a
// link) the person owns, which is then made owner-only again. Gives the
// sentence to show when it can't be used.
std::optional<QString> prepareRequestsFolder(const QString& folder);

// Writes `request` as "<id>.json" in `folder` (which prepareRequestsFolder
// made): a new file, owner-only, never through a link or over an existing
// file, that appears only once whole (it is written as ".<id>.json.part"
// first). Gives the sentence to show when it can't.
std::optional<QString> writeCommandRequest(const CommandRequest& request, const QString& id, const QString& folder);
