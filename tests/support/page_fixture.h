/*
 * Serves canned GitHub replies for one pull request's page, and gives tests the page, its load and
 * a log of its requests. The constructor registers the routes; a test then adjusts the replies,
 * calls makePage and runs loadPage, which needs that page to exist. The pull, diff and GraphQL
 * routes read the fixture's members when a request arrives, so a changed member shows in the next
 * reply, while list and check replies are built when routed. Those member-reading routes answer
 * 404 once the shared alive flag is cleared.
 */
#pragma once

#include "opening_support.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/conversation_detail.h"
#include "pulls/page/diff_writes.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "standin/stand_in_gate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A signed-in model showing octo/app (push allowed) with pull request #5,
// and GitHub answering everything the page of #5 asks: an open, mergeable
// pull request with head "abc" on branch "feature" into "main", a one-file
// diff, no comments, reviews or line comments, one passing check, two
// commits behind, a clean gate, no threads and one viewed file.
class PageTest : public OpeningTest {
protected:
    PageTest()
    {
        signIn();
        show({"octo/app"}, QStringLiteral("octo/app"), {pr});
        routeIssues(QStringLiteral("octo/app"), {pr});
        apiStandIn().route("GET", QStringLiteral("/search/issues"),
            StandIn::json(
                200, QJsonObject{{"total_count", 0}, {"incomplete_results", false}, {"items", QJsonArray{}}}));
        // Only stores the reply; the route that serves it is registered by routeDiff on the next
        // line.
        routePull(pullJson());
        routeDiff(StandIn::statusOnly(200, diffText));
        routeList(QStringLiteral("/repos/octo/app/issues/5/comments"), QJsonArray{});
        routeList(QStringLiteral("/repos/octo/app/pulls/5/reviews"), QJsonArray{});
        routeList(QStringLiteral("/repos/octo/app/pulls/5/comments"), QJsonArray{});
        // This path and the check runs below name head abc, so a test whose pull request has
        // another sha needs routes for that sha as well.
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/compare/main...abc"),
            StandIn::json(200, QJsonObject{{"behind_by", 2}, {"ahead_by", 1}}));
        routeChecks(QStringLiteral("abc"), {checkRun("build", "completed", "success")});
        apiStandIn().route(
            "GET", QStringLiteral("/repos/octo/app/rules/branches/main"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app"), StandIn::json(200, repoJson()));
        // The lambda holds its own copy of the shared pointer, so it can test the flag without
        // touching the fixture, whose graphQL runs only while the flag is true.
        apiStandIn().route("POST", QStringLiteral("/graphql"), [this, alive = alive](const RecordedRequest& request) {
            return *alive ? graphQL(request) : StandIn::json(404, QJsonObject{});
        });
    }

    ~PageTest() override
    {
        // Members are destroyed in reverse order of declaration, so without this the reply
        // members, which are declared after page, would be gone before it.
        page.reset();
        // The base's destructor still lets late requests arrive; the routes
        // must not call into this fixture by then.
        *alive = false;
    }

    // The page of `item` in octo/app, made once.
    ConversationDetail& makePage(const Conversation& item)
    {
        // Filled by position, so the order must follow the declaration of Services.
        ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        // A further call builds the new page before it destroys the old one, and references
        // returned earlier then dangle.
        page = std::make_unique<ConversationDetail>(services, shownRepo(), item);
        return *page;
    }

    GHRepo shownRepo() const
    {
        GHRepo r = repo(QStringLiteral("octo/app"));
        r.defaultBranch = QStringLiteral("main");
        r.permissions = GHRepo::Permissions{false, true};
        return r;
    }

    static QJsonObject repoJson()
    {
        return QJsonObject{{"id", 1}, {"name", "app"}, {"full_name", "octo/app"}, {"private", false},
            {"allow_merge_commit", true}, {"allow_squash_merge", true}, {"allow_rebase_merge", false},
            {"allow_auto_merge", true}, {"delete_branch_on_merge", false}};
    }

    // mergeable is a JSON value rather than a bool so that a test can pass null, which GitHub
    // sends while it is still working out mergeability.
    static QJsonObject pullJson(
        const QString& sha = QStringLiteral("abc"), const QJsonValue& mergeable = true, bool merged = false)
    {
        const QJsonObject repo{{"full_name", "octo/app"}};
        return QJsonObject{{"number", 5}, {"mergeable", mergeable}, {"merged", merged}, {"additions", 1},
            {"deletions", 0}, {"changed_files", 1}, {"draft", false}, {"node_id", "PR_5"},
            {"maintainer_can_modify", false}, {"user", QJsonObject{{"login", "me"}}},
            {"head", QJsonObject{{"ref", "feature"}, {"sha", sha}, {"repo", repo}}},
            {"base", QJsonObject{{"ref", "main"}, {"sha", "base0"}, {"repo", repo}}}};
    }

    // The pull request's JSON form; the diff (Accept: diff) has its own route.
    void routePull(const QJsonObject& json) { routePull(StandIn::json(200, json)); }
    void routePull(const StandInReply& reply) { pullReplies = {reply}; }
    // pullAnswers is not reset here, so set a sequence before the page first asks: after two
    // answers, a new list is read from its third entry, or from its last if it is shorter.
    void routePull(const QList<StandInReply>& replies) { pullReplies = replies; }
    void routeDiff(const StandInReply& reply)
    {
        diffReply = reply;
        // GitHub serves both forms at one path and tells them apart by the Accept header, so one
        // route has to answer both.
        apiStandIn().route(
            "GET", QStringLiteral("/repos/octo/app/pulls/5"), [this, alive = alive](const RecordedRequest& request) {
                if (!*alive)
                    return StandIn::json(404, QJsonObject{});
                // Diff requests leave here without advancing pullAnswers, so they use up no entry
                // of the sequence.
                if (request.header("Accept").contains("diff"))
                    return diffReply;
                // Two replies are served as entries 0, 1, 1 and so on, the last one repeating. An
                // empty list gives index -1, for which value returns a default reply.
                const StandInReply reply = pullReplies.value(std::min<qsizetype>(pullAnswers, pullReplies.size() - 1));
                ++pullAnswers;
                return reply;
            });
    }

    static GitHubStandIn::Route& routeList(const QString& path, const QJsonArray& items)
    {
        return apiStandIn().route("GET", path, StandIn::json(200, items));
    }

    // Runs share one id and link, so those in one list differ by name, status and conclusion.
    // GitHub sends a null conclusion for a run that has not completed, hence the JSON value.
    static QJsonObject checkRun(const char* name, const char* status, const QJsonValue& conclusion)
    {
        return QJsonObject{{"id", 7}, {"name", name}, {"status", status}, {"conclusion", conclusion},
            {"html_url", "https://github.com/octo/app/runs/7"}, {"app", QJsonObject{{"slug", "github-actions"}}}};
    }

    // The check runs of `sha`, answered in turn (the last one repeats).
    static void routeChecks(const QString& sha, const QList<QJsonObject>& runs) { routeCheckSequence(sha, {runs}); }
    static void routeCheckSequence(const QString& sha, const QList<QList<QJsonObject>>& sequence)
    {
        QList<StandInReply> replies;
        for (const QList<QJsonObject>& runs : sequence) {
            QJsonArray list;
            for (const QJsonObject& run : runs)
                list.append(run);
            replies.append(StandIn::json(200, QJsonObject{{"total_count", list.size()}, {"check_runs", list}}));
        }
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/commits/%1/check-runs").arg(sha), replies);
        // Commit statuses are a separate list in GitHub's API; it is left empty, so the runs above
        // are the only checks served for this commit.
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/commits/%1/status").arg(sha),
            StandIn::json(200, QJsonObject{{"statuses", QJsonArray{}}}));
    }

    // GraphQL by what the document asks: the gate, the threads, the viewed
    // files; the stack lists get an empty repository.
    StandInReply graphQL(const RecordedRequest& request)
    {
        // A body that is not JSON yields an empty string here and ends in the last branch. The
        // first match wins, so a mutation that also asks for one of the fields tested before it
        // gets that field's query reply, not mutationReply.
        const QString document = QJsonDocument::fromJson(request.body).object().value("query").toString();
        QJsonObject pull;
        if (document.contains(QLatin1String("mergeStateStatus"))) {
            const QJsonObject nodes{{"nodes", QJsonArray{}}};
            // queueEnabled and queued are read on each request, so a test can change the merge
            // queue between two loads.
            pull = QJsonObject{{"mergeStateStatus", "CLEAN"}, {"reviewDecision", QJsonValue()},
                {"viewerCanMergeAsAdmin", false}, {"baseRef", QJsonValue()}, {"latestOpinionatedReviews", nodes},
                {"isMergeQueueEnabled", queueEnabled},
                {"mergeQueueEntry",
                    queued ? QJsonValue(QJsonObject{{"position", 1}, {"state", "QUEUED"}}) : QJsonValue()},
                {"timelineItems", nodes}, {"commits", nodes}};
        } else if (document.contains(QLatin1String("reviewThreads"))) {
            pull = QJsonObject{{"reviewThreads", QJsonObject{{"nodes", QJsonArray{}}}}};
        } else if (document.contains(QLatin1String("viewerViewedState"))) {
            pull = QJsonObject{{"files",
                QJsonObject{{"nodes", QJsonArray{QJsonObject{{"path", "a.txt"}, {"viewerViewedState", "VIEWED"}}}},
                    {"pageInfo", QJsonObject{{"hasNextPage", false}, {"endCursor", QJsonValue()}}}}}};
        } else if (document.contains(QLatin1String("mutation"))) {
            // Sent as it stands, without the wrapping below, so mutationReply has to hold the
            // whole body, with data or errors at the top level.
            return StandIn::json(200, mutationReply);
        } else {
            return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue()}}}});
        }
        return StandIn::json(
            200, QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", pull}}}}}});
    }

    // "METHOD /path" of the page's own requests: the inbox's refreshes and
    // settle() left out.
    static QStringList pageRequests()
    {
        QStringList lines;
        for (const RecordedRequest& r : apiStandIn().requests()) {
            if (r.path == QLatin1String("/settle") || r.path == QLatin1String("/search/issues")
                || r.path == QLatin1String("/repos/octo/app/issues"))
                continue;
            QString line = QString::fromLatin1(r.method) + u' ' + r.path;
            if (r.header("Accept").contains("diff"))
                line += QStringLiteral(" (diff)");
            if (r.path == QLatin1String("/graphql"))
                line += u' ' + graphQLName(r);
            lines.append(line);
        }
        return lines;
    }

    // What a GraphQL request asks, in a word.
    static QString graphQLName(const RecordedRequest& r)
    {
        // Tests the fields in the order graphQL does; a new kind of document needs a branch in
        // both, or it is logged as stack.
        const QString document = QJsonDocument::fromJson(r.body).object().value("query").toString();
        if (document.contains(QLatin1String("mergeStateStatus")))
            return QStringLiteral("gate");
        if (document.contains(QLatin1String("reviewThreads")))
            return QStringLiteral("threads");
        if (document.contains(QLatin1String("viewerViewedState")))
            return QStringLiteral("viewed");
        if (document.startsWith(QLatin1String("mutation")))
            return QStringLiteral("mutation");
        return QStringLiteral("stack");
    }

    // Runs the whole load of the page.
    void loadPage() { finish(page->data().load()); }

    QString toast() { return model.overlays().toast().value_or(QString()); }

    Conversation pr = conversation(5);
    // Shared with the routes, which outlive this fixture inside the stand-in.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Null until makePage runs.
    std::unique_ptr<ConversationDetail> page;
    QList<StandInReply> pullReplies;
    qsizetype pullAnswers = 0;
    StandInReply diffReply;
    bool queueEnabled = false;
    bool queued = false;
    QJsonObject mutationReply{{"data", QJsonObject{}}};
    static inline const QByteArray diffText =
        "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n@@ -1 +1 @@\n-old\n+new\n";
};
