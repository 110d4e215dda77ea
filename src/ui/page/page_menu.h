#pragma once

#include "github/gh_pull.h"
#include "records/conversation.h"
#include "model/drop_state.h"
#include "workingcopy/local_app.h"

#include <QList>

#include <functional>
#include <optional>

// The rows of the page's "more" dropdown, built afresh at each opening from
// what the page shows: open on GitHub, copy the link, fold or unfold the
// timeline, snooze or mark done, copy the branch name, convert to a draft,
// and the local checkout entries. Pure apart from the actions it is handed.
namespace PageMenu {

struct Facts {
    Conversation item;
    std::optional<GHPull> pull;
    bool unfoldAll = false;
    int messages = 1; // the timeline's messages, the description included
    bool canSetDraft = false;
    QList<LocalApp> apps; // installed editors and terminals, in order
    bool fork = false; // the head repository is not the page's
    bool hasCheckout = false; // a local checkout of the pull request exists
};

struct Actions {
    std::function<void()> openOnGitHub;
    std::function<void()> copyLink;
    std::function<void()> toggleUnfold;
    std::function<void()> snoozeTomorrow;
    std::function<void()> snoozeNextWeek;
    std::function<void()> done;
    std::function<void()> copyBranch;
    std::function<void()> convertToDraft;
    std::function<void(const std::optional<LocalApp>&)> checkout; // none: the file manager
    std::function<void()> removeCheckout;
    std::function<void()> draftReview;
};

// The review draft the menu offers: the agent for read-only reviews (none:
// no entry) and whether this pull request's draft runs now.
struct Review {
    std::optional<QString> agent;
    bool running = false;
};

QList<DropItem> build(const Facts& facts, const Actions& actions, const Review& review = {});

}
