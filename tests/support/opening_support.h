#pragma once

#include "support/manual_clock.h"
#include "root/app_model.h"
#include "model/section_gate.h"
#include "test_section_switches.h"
#include "platform/defaults.h"
#include "support/api_stand_in.h"
#include "support/recording_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

// A model with no repository shown, signed in as "me" without a client,
// made after the stand-in's requests and the stored "repo" and "recentRepos"
// are cleared; every http(s) address that openExternal opens is caught in
// `browser`.
class OpeningTest : public ::testing::Test {
protected:
    OpeningTest()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        session.setMe(Records::user(QStringLiteral("me")));
    }

    ~OpeningTest() override
    {
        // Requests still under way arrive now, not in the next test.
        settle();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    static GHRepo repo(const QString& fullName)
    {
        GHRepo r = Records::repo(fullName);
        r.htmlUrl = QStringLiteral("https://github.com/") + fullName;
        return r;
    }

    static Conversation conversation(qint64 number, const QString& state = QStringLiteral("open"), bool isPR = true,
        const QString& repo = QStringLiteral("octo/app"))
    {
        Conversation c = isPR ? Records::pull(repo, number) : Records::issue(repo, number);
        c.author = QStringLiteral("me");
        c.state = state;
        c.created = QStringLiteral("2026-01-01T09:00:00Z");
        c.updated = QStringLiteral("2026-01-01T10:00:00Z");
        return c;
    }

    // The issue reply GitHub gives for `c`.
    static QJsonObject issueJson(const Conversation& c)
    {
        QJsonObject issue{
            {QStringLiteral("number"), c.number},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("login"), c.author}}},
            {QStringLiteral("state"), c.state},
            {QStringLiteral("comments"), 0},
            {QStringLiteral("created_at"), c.created},
            {QStringLiteral("updated_at"), c.updated},
            {QStringLiteral("html_url"), c.url},
            {QStringLiteral("labels"), QJsonArray{}},
            {QStringLiteral("repository_url"), QStringLiteral("https://api.github.com/repos/") + c.repo},
        };
        if (c.isPR)
            issue.insert(QStringLiteral("pull_request"), QJsonObject{});
        return issue;
    }

    // Answers a repository's issue lists: `open` for state=open, `closed` for
    // state=closed.
    static void routeIssues(
        const QString& fullName, const QList<Conversation>& open, const QList<Conversation>& closed = {})
    {
        QJsonArray openJson;
        for (const Conversation& c : open)
            openJson.append(issueJson(c));
        QJsonArray closedJson;
        for (const Conversation& c : closed)
            closedJson.append(issueJson(c));
        apiStandIn().route("GET", QStringLiteral("/repos/") + fullName + QStringLiteral("/issues"),
            [openJson, closedJson](const RecordedRequest& request) {
                return StandIn::json(200, request.rawQuery.contains("state=closed") ? closedJson : openJson);
            });
    }

    void signIn()
    {
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        session.setGh(gh);
    }

    // The repositories of the user, and `shown` selected with its
    // `conversations`.
    void show(const QStringList& fullNames, const QString& shown, const QList<Conversation>& conversations)
    {
        QList<GHRepo> list;
        for (const QString& name : fullNames)
            list.append(repo(name));
        repos.setRepos(list);
        repos.setSelectedRepo(shown);
        repos.setConversations(conversations);
        repos.setConversationsLoaded(true);
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QUrl& url : browser.opened)
            urls.append(url.toString());
        return urls;
    }

    // "METHOD /path" of each request the stand-in received, but settle()'s.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const RecordedRequest& r : apiStandIn().requests()) {
            if (r.path != QLatin1String("/settle"))
                lines.append(QString::fromLatin1(r.method) + u' ' + r.path);
        }
        return lines;
    }

    // Sends one more request and waits for its answer, so that what the code
    // under test sent before it has reached the stand-in: a test of "nothing
    // was sent" needs no timer.
    static void settle()
    {
        GitHub gh;
        gh.token = QStringLiteral("token-settle");
        // A path of the tests' own, not a request of the code under test.
        const UnrecordedRequests unrecorded;
        try {
            finish(gh.send(gh.build("GET", QStringLiteral("settle"))));
        } catch (...) {
            // The stand-in doesn't know the path; the answer is all that counts.
        }
    }

    // Runs before the model is made, which reads the stored values back.
    struct Forgotten {
        Forgotten()
        {
            apiStandIn().clearRequests();
            Defaults::shared().remove(QStringLiteral("repo"));
            Defaults::shared().remove(QStringLiteral("recentRepos"));
        }
    };

    Forgotten forgotten;
    ManualClock clock;
    UrlCatcher browser;
    TestSectionSwitches switches; // handed to the navigation by a test that holds sections back
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Session& session = model.session();
    Repositories& repos = model.repositories();
    Navigation& navigation = model.navigation();
    Opener& opener = model.opener();
};
