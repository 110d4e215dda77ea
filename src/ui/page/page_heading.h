#pragma once

#include "model/drop_state.h"
#include "pulls/page/conversation_detail.h"
#include "ui/kit/status_strip.h"
#include "ui/page/header_actions.h"
#include "ui/page/page_stats.h"
#include "workingcopy/local_app.h"

#include <QObject>

#include <functional>

class ActionBox;

// The page's header: the status strip and the action box with its "more"
// dropdown, drawn from the page's state and redrawn on its changes, the
// issue's mission and the second ticks of a running one. The page lays the
// two widgets out; they call back into this while they live. GUI thread only.
class PageHeading : public QObject {
    Q_OBJECT
public:
    // `messageCount` is how many messages the conversation shows now.
    PageHeading(ConversationDetail::Services services, ConversationDetail& detail, std::function<int()> messageCount,
        QObject* parent = nullptr);

    StatusStrip* strip() const { return m_strip; }
    ActionBox* actions() const { return m_actions; }
    // The rows of the "more" dropdown as it would open now.
    QList<DropItem> moreMenu() const;
    PageStats::Facts statFacts() const;
    HeaderActions::Facts headerFacts() const;

    // The strip again, on the model clock's second, while it shows a running
    // mission or one runs, so the next tick takes away a slot whose mission stopped.
    void tick();
    // Checks the pull request out and opens it in `app` (none: the file
    // manager), after the fork warning where one is due.
    void openCheckout(const std::optional<LocalApp>& app);

Q_SIGNALS:
    void checkoutWanted(const Conversation& item, const GHRepo& repo, const std::optional<LocalApp>& app,
        const QStringList& changedFiles);
    void checkoutRemovalWanted(const Conversation& item, const GHRepo& repo);

private:
    QList<StatusStrip::Item> stats(bool compact) const;
    void refresh();
    // Draws the strip again and notes whether it shows a running mission.
    void refreshStrip();
    // Redraws the header whenever the issue's mission changes (another
    // mission, or its status, files or pull request).
    void followIssueMission();
    void runAction(const QString& id);

    ConversationDetail::Services m_services;
    ConversationDetail& m_detail;
    ConversationData& m_data;
    PageChoices& m_choices;
    std::function<int()> m_messageCount;
    StatusStrip* m_strip;
    ActionBox* m_actions;
    bool m_missionShown = false; // the last strip showed a running mission
    QMetaObject::Connection m_issueMissionWatch;
};
