/*
 * Changes the labels, assignees and milestone of a conversation through GitHub's issue endpoints,
 * which serve pull requests too. Each action prepares a label and an undo, then hands both to
 * perform with the coroutine that sends the change. The undo calls the same method with the old
 * and new values swapped, so it is an action of its own and can be undone in turn. It restores
 * what the caller passed in, not a state read from GitHub.
 */
#include "pulls/writes/pull_actions.h"

#include "core/spawn.h"
#include "pulls/writes/number_text.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// The one login, else the count: "mona", "3 people".
QString peopleText(const QStringList& logins)
{
    return logins.size() == 1 ? logins.first() : QString::number(logins.size()) + QStringLiteral(" people");
}

// Issues and pull requests share one number sequence in a repository, so the number alone picks
// the right one.
QString issuePath(const QString& repo, qint64 number)
{
    return QStringLiteral("repos/") + repo + QStringLiteral("/issues/") + QString::number(number);
}

}

// PUT replaces the whole set, so labels must be the complete list wanted and not just the
// additions; an empty list clears them. previous serves the undo alone.
QCoro::Task<bool> PullActions::setLabels(Conversation conversation, QStringList labels, QStringList previous)
{
    const QString label = QStringLiteral("Labels updated on ") + numberText(conversation.number);
    // Going from "bug" to "bug" and "ui", the undo sends "bug" and keeps the pair as its own
    // previous list. If this object is gone by then, the QPointer is null and nothing happens.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, labels, previous] {
        if (self)
            spawn(self->setLabels(conversation, previous, labels), self, QStringLiteral("undoing a change of labels"));
    };
    const qint64 number = conversation.number;
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [number, labels](GitHub gh, QString repo) -> QCoro::Task<> {
            const QJsonObject body{{QStringLiteral("labels"), QJsonArray::fromStringList(labels)}};
            QCoro::Task<> sent = gh.request("PUT", issuePath(repo, number) + QStringLiteral("/labels"), body);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}

// Unlike setLabels, this takes differences: who to add and who to remove. Assignees in neither
// list stay as they are.
QCoro::Task<bool> PullActions::setAssignees(Conversation conversation, QStringList add, QStringList remove)
{
    QString label;
    if (!remove.isEmpty() && !add.isEmpty())
        label = QStringLiteral("Updated the assignees on ") + numberText(conversation.number);
    else if (!remove.isEmpty())
        label = QStringLiteral("Unassigned ") + peopleText(remove) + QStringLiteral(" from ")
            + numberText(conversation.number);
    else
        label =
            QStringLiteral("Assigned ") + peopleText(add) + QStringLiteral(" to ") + numberText(conversation.number);
    // Swapping the lists reverses the change: whoever was removed is added again, and the other
    // way round. A login in add that was already assigned before would therefore be unassigned by
    // the undo.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, add, remove] {
        if (self)
            spawn(self->setAssignees(conversation, remove, add), self, QStringLiteral("undoing a change of assignees"));
    };
    const qint64 number = conversation.number;
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [number, add, remove](GitHub gh, QString repo) -> QCoro::Task<> {
            const QString path = issuePath(repo, number) + QStringLiteral("/assignees");
            // Additions and removals share a path and differ in the HTTP method. The removal waits
            // for the addition, so it is not sent when the addition throws.
            if (!add.isEmpty()) {
                const QJsonObject body{{QStringLiteral("assignees"), QJsonArray::fromStringList(add)}};
                QCoro::Task<> sent = gh.request("POST", path, body);
                co_await std::move(sent);
            }
            if (!remove.isEmpty()) {
                const QJsonObject body{{QStringLiteral("assignees"), QJsonArray::fromStringList(remove)}};
                QCoro::Task<> sent = gh.request("DELETE", path, body);
                co_await std::move(sent);
            }
        });
    co_return co_await std::move(run);
}

// No milestone means taking the conversation out of its current one; previous is used just for the
// undo.
QCoro::Task<bool> PullActions::setMilestone(
    Conversation conversation, std::optional<GHMilestone> milestone, std::optional<GHMilestone> previous)
{
    const QString label = milestone
        ? QStringLiteral("Added ") + numberText(conversation.number) + QStringLiteral(" to ") + milestone->title
        : QStringLiteral("Took ") + numberText(conversation.number) + QStringLiteral(" out of its milestone");
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, milestone, previous] {
        if (self)
            spawn(self->setMilestone(conversation, previous, milestone), self,
                QStringLiteral("undoing a change of milestone"));
    };
    const qint64 number = conversation.number;
    // Clearing needs an explicit JSON null, because a key left out of a PATCH body leaves the
    // field unchanged.
    const QJsonValue value = milestone ? QJsonValue(milestone->number) : QJsonValue(QJsonValue::Null);
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [number, value](GitHub gh, QString repo) -> QCoro::Task<> {
            const QJsonObject body{{QStringLiteral("milestone"), value}};
            QCoro::Task<> sent = gh.request("PATCH", issuePath(repo, number), body);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}
