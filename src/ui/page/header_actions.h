#pragma once

#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "pulls/merge_gate.h"

#include <QList>
#include <QString>

#include <optional>

// The icon buttons of the page's header, one per action that suits the item
// now, in their fixed order, and the page key letter each shows. Rebuilt
// from the page's values on every change; the page binds each id to its
// action. Pure.
struct HeaderAction {
    QString id; // also names its confirmation anchor: "action-" + id
    QString label;
    QString symbol;
    bool danger = false;
    bool primary = false;
    QString help;
    friend bool operator==(const HeaderAction&, const HeaderAction&) = default;
};

namespace HeaderActions {

// The mission of an issue, as the mission button reads it.
enum class IssueMission { none, live, finished };

// The page's values and conditions the buttons depend on.
struct Facts {
    Conversation item;
    GHRepo repo;
    std::optional<GHPull> pull;
    std::optional<MergeGate> gate;
    qint64 behindBy = 0;
    QString base; // the branch merged into
    bool canMerge = false;
    bool canUpdate = false;
    bool canSetDraft = false;
    bool missionsGated = false; // the missions section is held back as coming soon
    IssueMission mission = IssueMission::none;
};

// The user may push to the repository (absent rights deny).
bool canPush(const GHRepo& repo);

QList<HeaderAction> build(const Facts& facts);

// The page key shown in an action's tip: "m", "u" and "x" for merge, update
// and close; none for the others.
std::optional<QString> actionKey(const QString& id);

}
