/*
 * Gives tests a page whose loaded state they fill in themselves. page() creates it from a
 * conversation, and the static helpers make matching parts, such as pull request #5 from feature
 * into main, a gate or stack entries, to be handed over with the page's setters.
 */
#pragma once

#include "root/app_model.h"
#include "model/session.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/conversation_detail.h"
#include "pulls/page/diff_writes.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <memory>

// A page of octo/app#5 over a model without a client, its state set by hand.
class PageModelTest : public ::testing::Test {
protected:
    // The page is built on parts of model and on clock, so it must be destroyed before the
    // fixture. Push permission is the one that varies; the other flag stays false.
    std::unique_ptr<ConversationDetail> page(const Conversation& item, bool push = true)
    {
        GHRepo repo = Records::repo(QStringLiteral("octo/app"));
        repo.defaultBranch = QStringLiteral("main");
        repo.permissions = GHRepo::Permissions{false, push};
        ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        return std::make_unique<ConversationDetail>(services, repo, item);
    }

    static Conversation openPull()
    {
        Conversation c = Records::pull(QStringLiteral("octo/app"), 5);
        c.state = QStringLiteral("open");
        c.author = QStringLiteral("me");
        return c;
    }

    // Passing no head repository leaves head.repo unset, which is how a deleted fork is
    // represented.
    static GHPull pull(std::optional<QString> headRepo = QStringLiteral("octo/app"))
    {
        GHPull p;
        p.number = 5;
        p.mergeable = true;
        p.head.ref = QStringLiteral("feature");
        p.head.sha = QStringLiteral("abc");
        if (headRepo)
            p.head.repo = GHPull::Ref::Repo{*headRepo};
        p.base.ref = QStringLiteral("main");
        p.base.repo = GHPull::Ref::Repo{QStringLiteral("octo/app")};
        p.nodeId = QStringLiteral("PR_5");
        return p;
    }

    static MergeGate gate(const QString& state)
    {
        MergeGate g;
        g.state = state;
        return g;
    }

    static StackPull stacked(qint64 number, const QString& head, const QString& state)
    {
        StackPull p;
        p.number = number;
        p.headRefName = head;
        p.state = state;
        return p;
    }

    // Writes a blocker as its id, with ~ added when it is soft: a soft stack becomes stack~.
    static QStringList ids(const QList<MergeGate::Blocker>& blockers)
    {
        QStringList list;
        for (const MergeGate::Blocker& b : blockers)
            list.append(b.id + (b.soft ? QStringLiteral("~") : QString()));
        return list;
    }

    // Declared before model, which gets its address: members are destroyed in reverse order, so
    // the clock outlives the model.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};
