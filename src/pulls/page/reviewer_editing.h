#pragma once

#include "pulls/page/page_reviewer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ConversationData;
class ModelClock;
class Overlays;
class PullActions;
class QWidget;
class Session;

// Who reviews the pull request of a page, and changing who is asked: the
// reviewers row's chips, and the reviewer card with its people, fetch and
// send. Reads the page's data and reloads its pull request after a change.
// GUI thread only; the card and every task hold this object weakly.
class ReviewerEditing final : public QObject {
    Q_OBJECT
public:
    // All must outlive the editing.
    ReviewerEditing(ConversationData& data, Session& session, PullActions& actions, Overlays& overlays,
        ModelClock& clock, QObject* parent = nullptr);

    // Absent for issues and before `pull` loads.
    std::optional<QList<PageReviewer>> reviewers() const;
    bool canEditReviewers() const;

    // The card's people before the fetch: Copilot, requested, reviewers.
    QList<ReviewerPerson> reviewerPeople() const;
    // The ids the card starts ticked.
    QSet<QString> requestedReviewerIds() const;
    // Makes the picker shown inside the reviewer card (a view, given by the
    // host), which keeps the choice for as long as it shows.
    using ReviewerPickerMaker = std::function<QWidget*(std::shared_ptr<ReviewerChoice> choice)>;
    void setReviewerPickerMaker(ReviewerPickerMaker maker);
    // Opens the reviewer card at the reviewers of the triage row, its people
    // growing by the assignable users and teams once fetched. Nothing before
    // the pull request loads.
    void editReviewers();
    // Fills the choice with the assignable users (3 pages) and teams (1
    // page), each empty on failure; without a client it stays loading.
    QCoro::Task<> loadReviewerPeople(QPointer<ReviewerChoice> choice);
    // The card's confirm: sends what changed, nothing when nothing did.
    void applyReviewers(const ReviewerChoice& choice);
    // Asks the ids in `ask` and withdraws those in `release` ("team:" ids
    // are teams), Copilot first when newly ticked; reloads after a success.
    QCoro::Task<> sendReviewers(QStringList ask, QStringList release);

private:
    ConversationData& m_data;
    Session& m_session;
    PullActions& m_actions;
    Overlays& m_overlays;
    ModelClock& m_clock;
    ReviewerPickerMaker m_reviewerPickerMaker;
};
