#pragma once

#include "github/json_codec.h"

#include <QDateTime>
#include <QString>

#include <optional>

#include <sys/types.h>

struct stat;

// One request of the `quillmore` command, as it writes it into the requests
// folder ("<data folder>/requests/<uuid>.json") before it hands the running
// application "quillmore://_cli/<uuid>". The keys are the field names.
struct CommandRequest {
    qint64 v = 0; // format version; only 1 is read
    QString action; // "open", "review", "pr" or "ask"
    QString repo; // owner/name, as the clone's origin names it
    QString path; // the clone's top level
    std::optional<QString> branch; // absent on a detached HEAD
    std::optional<QString> prompt; // "ask": the person's words
    std::optional<QString> input; // "ask": what was piped into the command
    std::optional<qint64> number; // "review": the pull request to open
    QString created; // when it was written: "2026-01-31T09:30:00Z"

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"v">(&CommandRequest::v),
            jsonField<"action">(&CommandRequest::action),
            jsonField<"repo">(&CommandRequest::repo),
            jsonField<"path">(&CommandRequest::path),
            jsonField<"branch">(&CommandRequest::branch),
            jsonField<"prompt">(&CommandRequest::prompt),
            jsonField<"input">(&CommandRequest::input),
            jsonField<"number">(&CommandRequest::number),
            jsonField<"created">(&CommandRequest::created),
        };
    }
    friend bool operator==(const CommandRequest&, const CommandRequest&) = default;

    // The composer's text for "ask": the trimmed prompt; with piped input,
    // the prompt (or a default sentence), where the output came from (the
    // path with `home` as "~", and the branch), then the input fenced so
    // that nothing inside it can close the fence. Pure.
    QString askText(const QString& home) const;
};

// A request older than this, or this far in the future, is refused.
inline constexpr qint64 commandRequestLifetimeSeconds = 120;

// "<data folder>/requests": private to the person (0700). The command makes
// it; the application only reads from it.
QString commandRequestsFolder();

// Removes from `folder` what no reader will take any more: requests
// ("*.json") and the command's unfinished ones (".*.json.part") last written
// 120 s or more from `now` either way. Links are removed, never followed;
// nothing else is touched. Never throws.
void sweepCommandRequests(const QString& folder, const QDateTime& now);

// Why the file a request was read from can't be trusted: it is not a
// regular file (a link, a folder, a device), or someone other than `uid`
// owns it. None when it may be read. Pure.
std::optional<QString> requestFileRefusal(const struct stat& status, uid_t uid);

// Reads, checks and removes request `id` of `folder`: the id must be a UUID
// (otherwise nothing is touched), the file "<id in lower case>.json" a
// regular file of the person's own, never followed through a link, holding
// a version 1 request written less than 120 s from `now` either way. The
// file is removed whatever the outcome; only a request that passed every
// check comes back. Never throws.
std::optional<CommandRequest> loadCommandRequest(const QString& id, const QDateTime& now, const QString& folder);
