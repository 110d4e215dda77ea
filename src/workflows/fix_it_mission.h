#pragma once

#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QString>

#include <optional>

class MissionComposer;
struct CheckFailure;

// Turning a failed check of a pull request into a mission the user reviews
// in the mission composer: nothing starts by itself. Main thread.

// What the checks tab holds about the pull request when the fix-it row is
// drawn; the row keeps its own copy.
struct FixItContext {
    GHRepo repo; // the repository whose checks these are
    Conversation item; // the pull request
    std::optional<GHPull> pull; // absent until the page has loaded it
    QString login; // the signed-in user's; empty when nobody is
};

// The pull request's head branch lives in this repository: its head
// repository's full name equals `repo`'s exactly, letter case included.
// False while the pull request isn't loaded.
bool fixItSameRepo(const std::optional<GHPull>& pull, const GHRepo& repo);

// The row's note: "works on <branch> · you review before it pushes" for a
// branch of this repository, else that the fix goes to a new pull request.
QString fixItNote(bool sameRepo, const std::optional<GHPull>& pull);

// The label naming the outside text the brief quotes: "CI output from a fork"
// for a head elsewhere (letter case ignored here), none for the user's own
// pull request, else "CI output from @<author>'s pull request".
std::optional<QString> fixItQuotes(const FixItContext& context);

// The fix-it button: sets the composer's target (the pull request's own
// branch, only with `sameRepo` and a loaded pull request; else none, so the
// work goes to a new pull request), its draft (the brief) and its quotes, in
// that order, then opens it; while missions are held back that shows only
// their toast. Agent and options stay the composer's. Sends nothing.
void fixCheckBrief(MissionComposer& composer, const FixItContext& context, const QString& checkName,
    const CheckFailure& failure, bool sameRepo);
