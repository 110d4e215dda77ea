/*
 * Turns one snapshot of a conversation into an ordered list of header buttons. The checks run top
 * to bottom and append, so their order in the code is the order of the list. Whether merging and
 * updating are possible arrives already decided in the facts; dequeue, auto-merge, close, revert
 * and reopen are worked out here from the item's state, push rights and the pull request's values.
 * Close, revert and reopen exclude one another.
 */
#include "ui/page/header_actions.h"

namespace HeaderActions {

namespace {

bool isOpen(const Conversation& item) { return item.state == QStringLiteral("open"); }

bool hasNodeId(const std::optional<GHPull>& pull) { return pull && pull->nodeId; }

}

bool canPush(const GHRepo& repo) { return repo.permissions && repo.permissions->push.value_or(false); }

QList<HeaderAction> build(const Facts& facts)
{
    const Conversation& item = facts.item;
    const bool open = isOpen(item);
    const bool push = canPush(facts.repo);
    const QString number = QString::number(item.number);
    QList<HeaderAction> actions;
    if (facts.canMerge) {
        // The id stays "merge" when the base uses a queue; only label, symbol and help change, so
        // whatever is bound to the id, and the "m" key, serve both forms.
        const bool queue = facts.gate && facts.gate->queueEnabled;
        actions << HeaderAction{QStringLiteral("merge"), queue ? QStringLiteral("queue") : QStringLiteral("merge"),
            queue ? QStringLiteral("text.line.last.and.arrowtriangle.forward") : QStringLiteral("arrow.triangle.merge"),
            false, true,
            (queue ? QStringLiteral("Add to the merge queue for ") : QStringLiteral("Merge into ")) + facts.base};
    }
    // Independent of the merge button above: its own tests cover state, node id and push rights.
    if (facts.gate && facts.gate->queued && open && hasNodeId(facts.pull) && push)
        actions << HeaderAction{QStringLiteral("dequeue"), QStringLiteral("dequeue"),
            QStringLiteral("tray.and.arrow.up"), false, false,
            QStringLiteral("Position ") + QString::number(facts.gate->queued->position)
                + QStringLiteral(" in the merge queue · remove it")};
    if (item.isPR && open && facts.pull && facts.pull->autoMerge && facts.pull->nodeId && push)
        actions << HeaderAction{QStringLiteral("automerge"), QStringLiteral("auto-merge"),
            QStringLiteral("clock.badge.checkmark"), false, true, QStringLiteral("Auto-merge is on")};
    if (facts.canUpdate)
        actions << HeaderAction{QStringLiteral("update"), QStringLiteral("update"),
            QStringLiteral("arrow.triangle.2.circlepath"), false, false,
            QStringLiteral("Update with ") + facts.base + QStringLiteral(" · ") + QString::number(facts.behindBy)
                + QStringLiteral(" behind")};
    if (facts.canSetDraft && facts.pull && facts.pull->draft.value_or(false))
        actions << HeaderAction{QStringLiteral("ready"), QStringLiteral("ready"), QStringLiteral("eye"), false, true,
            QStringLiteral("Mark ready for review")};
    // Gating holds back only new missions: an open issue that already has one, live or finished,
    // keeps its button.
    const bool hasMission = facts.mission != IssueMission::none;
    if (!item.isPR && open && (!facts.missionsGated || hasMission)) {
        QString help = QStringLiteral("Run a mission on this issue");
        if (facts.mission == IssueMission::live)
            help = QStringLiteral("Its mission is running: open it");
        else if (facts.mission == IssueMission::finished)
            help = QStringLiteral("Continue this issue's mission");
        actions << HeaderAction{QStringLiteral("mission"), QStringLiteral("mission"),
            hasMission ? QStringLiteral("play.circle") : QStringLiteral("play"), false, hasMission, help};
    }
    // An open item without push rights falls through, but both tests below ask for push as well,
    // so it gets nothing more.
    if (open && push) {
        actions << HeaderAction{QStringLiteral("close"), QStringLiteral("close"), QStringLiteral("xmark.circle"), true,
            false, QStringLiteral("Close #") + number};
        return actions;
    }
    if (item.isPR && item.merged && hasNodeId(facts.pull) && push) {
        actions << HeaderAction{QStringLiteral("revert"), QStringLiteral("revert"),
            QStringLiteral("arrow.uturn.backward.circle"), false, false,
            QStringLiteral("Open a pull request that undoes #") + number};
        return actions;
    }
    // A merged pull request without a node id gets neither button: revert needs the id, and reopen
    // rules out merged items.
    if (!open && !item.merged && push)
        actions << HeaderAction{QStringLiteral("reopen"), QStringLiteral("reopen"),
            QStringLiteral("arrow.uturn.backward.circle"), false, false, QStringLiteral("Reopen #") + number};
    return actions;
}

std::optional<QString> actionKey(const QString& id)
{
    if (id == QStringLiteral("merge"))
        return QStringLiteral("m");
    if (id == QStringLiteral("update"))
        return QStringLiteral("u");
    if (id == QStringLiteral("close"))
        return QStringLiteral("x");
    return std::nullopt;
}

}
