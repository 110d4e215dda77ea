#pragma once

#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "pulls/merge_gate.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FeatureGate;

// What the next-step footer reads of its page.
struct NextStepPage {
    Conversation item;
    GHRepo repo;
    std::optional<GHPull> pull;
    bool canUpdate = false; // the page can update the branch now
    bool hasDiff = false; // the page's diff is loaded and not empty
    std::optional<QString> preferredApp; // the editor or terminal a checkout opens in
};

// The button a blocker's row offers.
struct NextStep {
    enum class Action { openPull, update, resolve, checkout, reviewers, checks, nextThread, dependencies, retarget };
    Action action = Action::checks;
    QString label;
    qint64 pull = 0; // openPull: the pull request it opens
    friend bool operator==(const NextStep&, const NextStep&) = default;
};

// One row: the blocker's sentence, whether it only waits, and its step.
struct BlockerRow {
    QString text;
    bool soft = false;
    std::optional<NextStep> step;
    friend bool operator==(const BlockerRow&, const BlockerRow&) = default;
};

// The rows of the first four blockers, and "and N more" when there are more.
struct BlockerList {
    QList<BlockerRow> rows;
    std::optional<QString> more;
    friend bool operator==(const BlockerList&, const BlockerList&) = default;
};

// The page's own verbs that the steps run.
struct NextStepVerbs {
    std::function<void(qint64)> openPull;
    std::function<void()> update; // asks at "action-update", then updates
    std::function<void(std::optional<QString> app)> openCheckout; // none: the file manager
    std::function<void()> pickReviewers;
    std::function<void()> showChecks;
    std::function<void()> nextThread;
    std::function<void()> showDependencies;
    std::function<void()> confirmMove;
    std::function<void()> resolveConflicts;
};

bool hasPushPermission(const GHRepo& repo);
// The head lives outside the page's repository: another repository (letter
// case aside) or one GitHub no longer knows.
bool isFork(const NextStepPage& page);
// Conflicts can be resolved in the application: an open pull request, push
// permission, the head's repository known and either this repository or
// open to the maintainers' edits.
bool canResolveHere(const NextStepPage& page);

std::optional<NextStep> blockerFix(const MergeGate::Blocker::Fix& fix, const NextStepPage& page);
BlockerList blockerList(const QList<MergeGate::Blocker>& blockers, const NextStepPage& page);

// Runs `step`. A resolve first asks the conflicts switch (offering the
// conflicts page on the web instead); a checkout goes to the page's own
// checkout, which warns before a fork's code reaches an app; the next thread
// needs a loaded diff.
void runNextStep(const NextStep& step, const NextStepPage& page, const NextStepVerbs& verbs, const FeatureGate& gate);
