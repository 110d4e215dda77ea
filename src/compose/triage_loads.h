#pragma once

#include "compose/milestone_box.h"
#include "compose/triage_choice.h"
#include "github/gh_issue_triage.h"
#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PullActions;
class Session;

// The options of the triage cards, made from GitHub's lists.
// Labels in reply order: id and name the label's name, its colour, its
// description as the note.
QList<TriageChoice::Option> labelOptions(const QList<GHLabelInfo>& labels);
// People without "[bot]" accounts: `me` first with the note "you", then by
// login ignoring case; id and name the login, the avatar.
QList<TriageChoice::Option> assigneeOptions(const QList<GHUser>& people, const QString& me);
// Milestones in reply order: id the number in decimal digits, name the title,
// the due note.
QList<TriageChoice::Option> milestoneOptions(const QList<GHMilestone>& milestones);

// The labels, assignees and milestone of one pull request or issue as its
// page's triage row shows them, and their changes: what the row last loaded
// (`info`), what it shows before that, whether the user may change it, the
// cards' choices with their option loads, and the saves, which go through
// PullActions (toast, undo, refresh) and reload the row after a success.
//
// Loads fail silently and keep what was shown; a card's loader always ends
// the choice's loading, with no new options on failure or without a client.
// Nothing is cancelled: a load may finish after its card closed and fills a
// choice nobody shows. Tasks hold this object weakly. GUI thread only; the
// session and the actions outlive it.
class TriageLoads final : public QObject {
    Q_OBJECT
public:
    TriageLoads(Session& session, PullActions& actions, GHRepo repo, Conversation item, QObject* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    const Conversation& item() const { return m_item; }
    // A newer version of the item from the lists; when its update time
    // changed the triage fields load again.
    void setItem(const Conversation& value);
    // As last loaded; none until a load succeeds.
    const std::optional<GHIssueTriage>& info() const { return m_info; }

    // The loaded labels, else the item's label names without colour or
    // description.
    QList<GHLabelInfo> shownLabels() const;
    // The loaded assignees; none before a load or when GitHub gave none.
    QList<GHUser> shownAssignees() const;
    std::optional<GHMilestone> milestone() const;
    // The repository grants push and the item is open.
    bool canTriage() const;

    // A card's choice holding the shown values, all ticked, filter empty and
    // loading; the milestone card's box holds the shown milestone.
    std::shared_ptr<TriageChoice> labelChoice() const;
    std::shared_ptr<TriageChoice> assigneeChoice() const;
    std::shared_ptr<TriageChoice> milestoneChoice() const;
    std::shared_ptr<MilestoneBox> milestoneBox() const;

    // GET the issue form of the item; replaces `info` on success.
    QCoro::Task<> loadTriage();
    // Append the repository's labels (2 pages of 100), assignable people (3
    // pages) or open milestones (2 pages; each new one is added to the box
    // first) to the choice, and end its loading.
    QCoro::Task<> loadLabelOptions(std::shared_ptr<TriageChoice> choice);
    QCoro::Task<> loadAssigneeOptions(std::shared_ptr<TriageChoice> choice);
    QCoro::Task<> loadMilestoneOptions(std::shared_ptr<MilestoneBox> box, std::shared_ptr<TriageChoice> choice);

    // A confirmed card: sends the change when the ticks differ from the
    // initial ones, then reloads after a success. True when an edit went
    // through; false when nothing changed or GitHub refused (its reason is
    // on the toast and nothing is reloaded).
    // `shownAtOpen`: the labels (milestone) the row showed when the card
    // opened, which the toast's undo puts back.
    QCoro::Task<bool> saveLabels(std::shared_ptr<TriageChoice> choice, QList<GHLabelInfo> shownAtOpen);
    QCoro::Task<bool> saveAssignees(std::shared_ptr<TriageChoice> choice);
    QCoro::Task<bool> saveMilestone(std::shared_ptr<TriageChoice> choice, std::shared_ptr<MilestoneBox> box,
        std::optional<GHMilestone> shownAtOpen);

Q_SIGNALS:
    void itemChanged();
    void infoChanged();

private:
    void setInfo(const std::optional<GHIssueTriage>& value);
    QString path() const;

    Session& m_session;
    PullActions& m_actions;
    const GHRepo m_repo;
    Conversation m_item;
    std::optional<GHIssueTriage> m_info;
};
