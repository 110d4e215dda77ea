/*
 * Checks the panel that creates a release, from loading its lists to what is sent and what remains
 * afterwards. load reads tags, branches and releases and from them come the previous tag, a
 * suggested next one and the status of the typed tag. That status decides whether publish sends
 * anything, while generateNotes only fills in notes and title. A publish that succeeds closes its
 * panel through the new-release model, points the navigation at the release and shows a toast; a
 * failed one leaves the panel open with its input. Requests run asynchronously, so tests wait for
 * a state change before they check results.
 */
#include "admin/new_release.h"
#include "admin/new_release_panel.h"
#include "model/code_request.h"
#include "support/opening_support.h"
#include "standin/stand_in_gate.h"
#include "support/paged_reply.h"
#include "support/wait.h"

#include <QJsonDocument>

namespace {
namespace new_release_panel_integration_test {

// A signed-in model and a panel for octo/app (default branch main).
class NewReleasePanelTest : public OpeningTest {
protected:
    // The panel counts as open while newRelease() holds a repository, and publishing sets it back
    // to none. Requests recorded while signing in are cleared so that they don't mix with the
    // panel's.
    NewReleasePanelTest()
    {
        signIn();
        app.defaultBranch = QStringLiteral("main");
        model.newRelease().setRepo(app);
        apiStandIn().clearRequests();
    }

    // Tags and branches share this shape, a name and a commit with its sha, so one builder serves
    // both lists.
    static QJsonArray names(const QStringList& list)
    {
        QJsonArray out;
        for (const QString& name : list)
            out.append(QJsonObject{{QStringLiteral("name"), name},
                {QStringLiteral("commit"), QJsonObject{{QStringLiteral("sha"), QStringLiteral("abc")}}}});
        return out;
    }

    // The id is what the navigation later points at, and the tag decides whether a typed one is
    // still free.
    static QJsonObject release(qint64 id, const QString& tag, bool draft = false, bool prerelease = false)
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("tag_name"), tag}, {QStringLiteral("draft"), draft},
            {QStringLiteral("prerelease"), prerelease},
            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T09:00:00Z")},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/app/releases/tag/") + tag}};
    }

    // Routes the three lists; an absent one answers 500.
    static void routeLists(
        std::optional<QJsonArray> tags, std::optional<QJsonArray> branches, std::optional<QJsonArray> releases)
    {
        // No list and an empty list differ: std::nullopt makes the request fail, while an empty
        // array is a good answer with nothing in it.
        const auto route = [](const QString& path, const std::optional<QJsonArray>& list) {
            apiStandIn().route(
                "GET", path, list ? StandIn::json(200, *list) : StandIn::errorReply(500, QStringLiteral("boom")));
        };
        route(QStringLiteral("/repos/octo/app/tags"), tags);
        route(QStringLiteral("/repos/octo/app/branches"), branches);
        route(QStringLiteral("/repos/octo/app/releases"), releases);
    }

    // The tag is set before the load starts, so that loading finds it and keeps it; an empty one
    // leaves room for a suggestion. The wait uses EXPECT because ASSERT returns without a value,
    // which a function returning a reference can't do.
    NewReleasePanel& loaded(std::optional<QJsonArray> tags, std::optional<QJsonArray> branches,
        std::optional<QJsonArray> releases, const QString& typed = {})
    {
        routeLists(std::move(tags), std::move(branches), std::move(releases));
        panel.setTag(typed);
        panel.load();
        EXPECT_TRUE(waitUntil([this] { return panel.loaded(); }));
        return panel;
    }

    // The releases path takes both the GET of the list and the POST of a new release, so the
    // method is checked. The first POST found counts, and an empty object means there was none.
    static QJsonObject sent(const QString& path)
    {
        for (const RecordedRequest& r : apiStandIn().requestsTo(path)) {
            if (r.method == "POST")
                return QJsonDocument::fromJson(r.body).object();
        }
        return {};
    }

    static qsizetype posts(const QString& path)
    {
        const QList<RecordedRequest> all = apiStandIn().requestsTo(path);
        return std::count_if(all.begin(), all.end(), [](const RecordedRequest& r) { return r.method == "POST"; });
    }

    // panel is built from app, so app must be declared before it.
    GHRepo app = repo(QStringLiteral("octo/app"));
    NewReleasePanel panel{{session, model.newRelease(), navigation, model.overlays()}, app};
    const QString releasesPath = QStringLiteral("/repos/octo/app/releases");
    const QString notesPath = QStringLiteral("/repos/octo/app/releases/generate-notes");
};

// typed is set before the load, and tag is what the field must hold after it, where empty means no
// suggestion. previous is unset when there is neither a published release nor a tag.
struct LoadCase {
    const char* name;
    QJsonArray tags;
    QJsonArray releases;
    QString typed;
    std::optional<QString> previous;
    QString tag;
};

TEST_F(NewReleasePanelTest, LoadingFindsThePreviousTagAndSuggestsTheNextOnlyWhenItIsFree)
{
    // The previous tag is the first release that isn't a draft, or else the first tag. The
    // suggestion raises its last number, v1.2.3-rc.1 to v1.2.3-rc.2 and v2.0 to v2.1, and is
    // dropped when a tag or even a draft already has that name. 99999999999999999999 is above the
    // 64-bit limit of about 1.8e19, so that tag gets no suggestion.
    const QList<LoadCase> cases{
        {"a draft is skipped, a pre-release counts", names({QStringLiteral("v1.2.3")}),
            {release(1, QStringLiteral("v9.0"), true), release(2, QStringLiteral("v1.2.3-rc.1"), false, true)}, {},
            QStringLiteral("v1.2.3-rc.1"), QStringLiteral("v1.2.3-rc.2")},
        {"only drafts: the first tag", names({QStringLiteral("v1.0"), QStringLiteral("v0.9")}),
            {release(1, QStringLiteral("v3.0"), true)}, {}, QStringLiteral("v1.0"), QStringLiteral("v1.1")},
        {"nothing at all", {}, {}, {}, std::nullopt, {}},
        {"the next tag is a draft already", names({QStringLiteral("v1.2.3")}),
            {release(1, QStringLiteral("v1.2.4"), true), release(2, QStringLiteral("v1.2.3"))}, {},
            QStringLiteral("v1.2.3"), {}},
        {"the next tag exists already", names({QStringLiteral("v1.2.4"), QStringLiteral("v1.2.3")}),
            {release(2, QStringLiteral("v1.2.3"))}, {}, QStringLiteral("v1.2.3"), {}},
        {"duplicate names in both lists", names({QStringLiteral("v2.0"), QStringLiteral("v2.0")}),
            {release(1, QStringLiteral("v2.0")), release(2, QStringLiteral("v2.0"))}, {}, QStringLiteral("v2.0"),
            QStringLiteral("v2.1")},
        {"a number past 64 bits", names({QStringLiteral("v1.99999999999999999999")}), {}, {},
            QStringLiteral("v1.99999999999999999999"), {}},
        {"a tag typed before the end stays", names({QStringLiteral("v1.0")}), {}, QStringLiteral("mine"),
            QStringLiteral("v1.0"), QStringLiteral("mine")},
    };
    for (const LoadCase& c : cases) {
        // Each case needs a new panel; one that had loaded before would satisfy the wait at once.
        NewReleasePanel fresh{{session, model.newRelease(), navigation, model.overlays()}, app};
        routeLists(c.tags, QJsonArray{}, c.releases);
        fresh.setTag(c.typed);
        fresh.load();
        ASSERT_TRUE(waitUntil([&fresh] { return fresh.loaded(); })) << c.name;
        EXPECT_EQ(fresh.previous(), c.previous) << c.name;
        EXPECT_EQ(fresh.tag(), c.tag) << c.name;
        // The branch list is empty here, so main comes from the repository's default branch.
        EXPECT_EQ(fresh.target(), QStringLiteral("main")) << c.name;
    }
}

TEST_F(NewReleasePanelTest, AFailedListIsEmptyAndTheOthersStillLoad)
{
    loaded(std::nullopt, names({QStringLiteral("main"), QStringLiteral("next")}),
        QJsonArray{release(1, QStringLiteral("v1.0"), true)});
    EXPECT_TRUE(panel.tags().isEmpty());
    EXPECT_EQ(panel.branches().size(), 2);
    // The draft's tag counts as taken, but not as the previous release. With the tags missing too,
    // there is nothing to derive a suggestion from.
    EXPECT_EQ(panel.released(), QSet<QString>{QStringLiteral("v1.0")});
    EXPECT_EQ(panel.previous(), std::nullopt);
    EXPECT_EQ(panel.tag(), QString());
    EXPECT_EQ(panel.tagProblem(), NewReleasePanel::TagStatus::nothing);
}

TEST_F(NewReleasePanelTest, ThePanelSaysWhenTheReleasesReadAreNotAllOfThem)
{
    const struct {
        int onGitHub;
        QString shortfall;
    } cases[] = {
        {250, "100 of 250 releases checked for this tag"},
        {100, ""},
        {3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onGitHub);
        // The numbers count down, so 250 releases run from v0.250 to v0.1. The tags must be
        // distinct, because released is a set and its size stands for the releases read.
        QJsonArray all;
        for (int i = 0; i < c.onGitHub; ++i)
            all.append(release(i + 1, QStringLiteral("v0.%1").arg(c.onGitHub - i)));
        // The failing releases route is replaced by the paged one before the panel loads.
        routeLists(QJsonArray{}, QJsonArray{}, std::nullopt);
        apiStandIn().route("GET", releasesPath,
            [all](const RecordedRequest& request) { return pagedJson(all, request, apiStandIn().baseUrl()); });
        NewReleasePanel fresh{{session, model.newRelease(), navigation, model.overlays()}, app};
        fresh.load();
        ASSERT_TRUE(waitUntil([&fresh] { return fresh.loaded(); }));
        EXPECT_EQ(fresh.releasesShortfall(), c.shortfall);
        // No more than a hundred are read: 250 gives 100 and the shortfall text, while 100 and 3
        // are complete and give an empty one.
        EXPECT_EQ(fresh.released().size(), std::min(c.onGitHub, 100));
    }
}

TEST_F(NewReleasePanelTest, TheTagStatusAndPublishingFollowTheTypedTag)
{
    // Until the lists arrive the panel can't tell whether a tag is free, so even an empty field
    // reads as loading and not as nothing.
    EXPECT_EQ(panel.tagProblem(), NewReleasePanel::TagStatus::loading);
    loaded(names({QStringLiteral("v1.0"), QStringLiteral("v0.9")}), names({QStringLiteral("main")}),
        QJsonArray{release(1, QStringLiteral("v0.9")), release(2, QStringLiteral("v2.0-draft"), true)});
    using S = NewReleasePanel::TagStatus;
    // v0.9 is both a tag and a release, and the release wins; a draft's tag is taken as well.
    // Spaces around a tag are ignored, so " v1.0 " is the existing tag and can be published. Case
    // counts, so V1.0 is a new one.
    const QList<std::tuple<QString, S, bool>> cases{
        {QStringLiteral(""), S::nothing, false},
        {QStringLiteral("-v1"), S::notTagName, false},
        {QStringLiteral("v0.9"), S::alreadyReleased, false},
        {QStringLiteral("v2.0-draft"), S::alreadyReleased, false},
        {QStringLiteral(" v1.0 "), S::existingTag, true},
        {QStringLiteral("V1.0"), S::newTag, true},
    };
    for (const auto& [typed, status, can] : cases) {
        panel.setTag(typed);
        EXPECT_EQ(panel.tagProblem(), status) << typed.toStdString();
        EXPECT_EQ(panel.canPublish(), can) << typed.toStdString();
    }
}

TEST_F(NewReleasePanelTest, GeneratedNotesFollowTheTypedNotesAndFillOnlyAnEmptyTitle)
{
    loaded(names({QStringLiteral("v1.0")}), names({QStringLiteral("main")}), QJsonArray{});
    apiStandIn().route("POST", notesPath,
        StandIn::json(200, QJsonObject{{"name", QStringLiteral("v1.1 is here")}, {"body", QStringLiteral("* one")}}));

    panel.setTag(QStringLiteral("  v1.1 "));
    panel.setNotes(QStringLiteral("Intro"));
    panel.generateNotes();
    EXPECT_TRUE(panel.generating());
    ASSERT_TRUE(waitUntil([this] { return !panel.generating(); }));
    EXPECT_EQ(panel.notes(), QStringLiteral("Intro\n\n* one"));
    EXPECT_EQ(panel.title(), QStringLiteral("v1.1 is here"));
    // The tag goes out trimmed. There are no releases, so the previous tag is v1.0, the first in
    // the tag list.
    EXPECT_EQ(sent(notesPath),
        (QJsonObject{{"tag_name", "v1.1"}, {"target_commitish", "main"}, {"previous_tag_name", "v1.0"}}));

    panel.setTitle(QStringLiteral("Mine"));
    // Notes of only white space count as empty, so the generated text replaces them without a
    // blank line on top. The title now has text and is kept.
    panel.setNotes(QStringLiteral(" \n "));
    panel.generateNotes();
    ASSERT_TRUE(waitUntil([this] { return !panel.generating(); }));
    EXPECT_EQ(panel.notes(), QStringLiteral("* one"));
    EXPECT_EQ(panel.title(), QStringLiteral("Mine"));
}

TEST_F(NewReleasePanelTest, ThePreviousTagGoesOutOnlyWhenGitHubHasItAmongTheTags)
{
    // The release's tag lies beyond the tags loaded.
    loaded(names({QStringLiteral("v0.1")}), QJsonArray{}, QJsonArray{release(1, QStringLiteral("v1.0"))});
    ASSERT_EQ(panel.previous(), QStringLiteral("v1.0"));
    // v1.0 comes from the release, while the tags read hold only v0.1. The panel keeps it as the
    // previous tag and merely leaves it out of the request.
    EXPECT_FALSE(panel.notesBody().contains(QStringLiteral("previous_tag_name")));
}

TEST_F(NewReleasePanelTest, AFailedGenerationLeavesTheInputsAndSaysWhy)
{
    loaded(QJsonArray{}, QJsonArray{}, QJsonArray{});
    panel.setTag(QStringLiteral("v1.0"));
    panel.setNotes(QStringLiteral("Mine"));
    // A reply without a body counts as a failure too.
    for (const StandInReply& reply : {StandIn::errorReply(422, QStringLiteral("Unprocessable")),
             StandIn::json(200, QJsonObject{{"name", QStringLiteral("v1.0")}})}) {
        apiStandIn().route("POST", notesPath, reply);
        panel.generateNotes();
        ASSERT_TRUE(waitUntil([this] { return !panel.generating(); }));
        ASSERT_TRUE(panel.problem().has_value());
        EXPECT_EQ(panel.notes(), QStringLiteral("Mine"));
        // The second reply carries a name, yet the title stays empty: without a body nothing of
        // the reply is taken over.
        EXPECT_EQ(panel.title(), QString());
    }
    // The problem is now the one about the missing body, so it has replaced that of the 422.
    EXPECT_TRUE(panel.problem()->contains(QStringLiteral("body"))) << panel.problem()->toStdString();
}

TEST_F(NewReleasePanelTest, PublishingANewTagSendsTheBranchClosesAndPicksTheRelease)
{
    loaded(names({QStringLiteral("v1.0")}), names({QStringLiteral("main"), QStringLiteral("next")}), QJsonArray{});
    apiStandIn().route("POST", releasesPath, StandIn::json(201, release(77, QStringLiteral("v2.0"), true)));
    panel.setTag(QStringLiteral(" v2.0 "));
    // A blank title falls back to the trimmed tag, so the name sent is v2.0. The notes go out
    // untouched, with their spaces and line break.
    panel.setTitle(QStringLiteral("   "));
    panel.setNotes(QStringLiteral("  notes\n"));
    panel.setTarget(QStringLiteral("next"));
    panel.setKind(NewReleasePanel::Kind::draft);
    panel.publish();
    // working is set before publish returns, so a wait for its end can't pass before the request
    // has begun.
    EXPECT_TRUE(panel.working());
    ASSERT_TRUE(waitUntil([this] { return !model.newRelease().repo().has_value(); }));
    EXPECT_EQ(sent(releasesPath),
        (QJsonObject{{"tag_name", "v2.0"}, {"name", "v2.0"}, {"body", "  notes\n"}, {"draft", true},
            {"prerelease", false}, {"target_commitish", "next"}}));
    ASSERT_TRUE(navigation.codeRequest().has_value());
    EXPECT_EQ(navigation.codeRequest()->repo, QStringLiteral("octo/app"));
    // 77 is the id from the reply to the POST.
    EXPECT_EQ(navigation.codeRequest()->target, CodeTarget::releases(77));
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Saved v2.0 as a draft"));
}

TEST_F(NewReleasePanelTest, APublishThatEndsLateLeavesThePanelOpenedSinceAlone)
{
    // reopened names the repository of the second panel. With the same repository, comparing names
    // can't tell the new panel from the one that published.
    struct Case {
        const char* name;
        QString reopened;
    };
    const Case cases[] = {
        {"another repository's panel", QStringLiteral("octo/site")},
        {"a fresh panel of the same repository", QStringLiteral("octo/app")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.newRelease().setRepo(app);
        NewReleasePanel first{{session, model.newRelease(), navigation, model.overlays()}, app};
        routeLists(QJsonArray{}, QJsonArray{}, QJsonArray{});
        first.load();
        ASSERT_TRUE(waitUntil([&first] { return first.loaded(); }));
        StandInGate gate;
        apiStandIn().clearRequests();
        apiStandIn()
            .route("POST", releasesPath, StandIn::json(201, release(90, QStringLiteral("v4.0"))))
            .holdUntil(gate);
        first.setTag(QStringLiteral("v4.0"));
        first.publish();
        // Only when the POST has arrived is its reply held by the gate. Swapping the panels
        // earlier would leave the order to chance.
        ASSERT_TRUE(waitUntil([this] { return posts(releasesPath) == 1; }));

        // The person closes the panel while GitHub works and opens another one.
        model.newRelease().setRepo(std::nullopt);
        const GHRepo other = c.reopened == app.fullName ? app : repo(c.reopened);
        model.newRelease().setRepo(other);
        NewReleasePanel second{{session, model.newRelease(), navigation, model.overlays()}, other};
        second.setNotes(QStringLiteral("What changed, typed by hand"));
        // Without an old toast, the wait below ends only with the one the late reply brings.
        model.overlays().dismissToast();
        gate.open();
        ASSERT_TRUE(waitUntil([this] { return model.overlays().toast().has_value(); }));
        EXPECT_EQ(model.overlays().toast(), QStringLiteral("Published v4.0"));
        // The late reply still brings its toast and moves the navigation, but it must not close
        // what is open now: the model keeps the second panel's repository, and the notes typed
        // there stay.
        EXPECT_EQ(model.newRelease().repo(), other);
        EXPECT_EQ(second.notes(), QStringLiteral("What changed, typed by hand"));
        ASSERT_TRUE(navigation.codeRequest().has_value());
        EXPECT_EQ(navigation.codeRequest()->target, CodeTarget::releases(90));
        EXPECT_FALSE(first.working());
    }
}

TEST_F(NewReleasePanelTest, PublishingAnExistingTagReleasesItWhereItPoints)
{
    loaded(names({QStringLiteral("v1.0")}), QJsonArray{}, QJsonArray{});
    apiStandIn().route("POST", releasesPath, StandIn::json(201, release(78, QStringLiteral("v1.0"), false, true)));
    panel.setTag(QStringLiteral("v1.0"));
    panel.setTitle(QStringLiteral("First"));
    panel.setKind(NewReleasePanel::Kind::prerelease);
    panel.publish();
    ASSERT_TRUE(waitUntil([this] { return !panel.working(); }));
    const QJsonObject body = sent(releasesPath);
    // v1.0 is already among the tags and so points at a commit; no branch is sent for it.
    EXPECT_FALSE(body.contains(QStringLiteral("target_commitish")));
    EXPECT_EQ(body[QStringLiteral("name")], QStringLiteral("First"));
    EXPECT_EQ(body[QStringLiteral("prerelease")], true);
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Published v1.0"));
}

TEST_F(NewReleasePanelTest, AFailedPublishKeepsThePanelAndItsInput)
{
    loaded(QJsonArray{}, QJsonArray{}, QJsonArray{});
    apiStandIn().route("POST", releasesPath, StandIn::errorReply(422, QStringLiteral("Validation Failed")));
    panel.setTag(QStringLiteral("v3.0"));
    panel.publish();
    ASSERT_TRUE(waitUntil([this] { return !panel.working(); }));
    EXPECT_EQ(panel.problem(), QStringLiteral("GitHub: Validation Failed (422)"));
    // The repository is still set, so the panel remains open and its input can be corrected and
    // sent again.
    EXPECT_EQ(model.newRelease().repo(), app);
    EXPECT_EQ(panel.tag(), QStringLiteral("v3.0"));
    EXPECT_FALSE(navigation.codeRequest().has_value());
}

TEST_F(NewReleasePanelTest, NothingGoesOutThatCannotBePublished)
{
    // Before loading, then with an empty, a bad and a released tag.
    panel.setTag(QStringLiteral("v1.0"));
    panel.publish();
    // Nothing is loaded yet, so the tag can't be judged, and publish only moves the focus to its
    // field.
    EXPECT_EQ(panel.focus(), NewReleasePanel::Field::tag);
    loaded(QJsonArray{}, QJsonArray{}, QJsonArray{release(1, QStringLiteral("v1.0"), true)});
    // These are an empty tag, one ending in a dot, which git doesn't allow, and one a draft
    // already holds. The focus is cleared each round, or the value from the round before would
    // pass the check.
    for (const QString& tag : {QString(), QStringLiteral("v1."), QStringLiteral("v1.0")}) {
        panel.setFocus(std::nullopt);
        panel.setTag(tag);
        panel.publish();
        EXPECT_EQ(panel.focus(), NewReleasePanel::Field::tag);
        EXPECT_FALSE(panel.working());
    }
    // The GET of the list goes to the same path, so only POSTs are counted.
    EXPECT_EQ(posts(releasesPath), 0);
}

TEST_F(NewReleasePanelTest, WithoutAClientNothingLoadsOrGoesOut)
{
    session.setGh(std::nullopt);
    panel.load();
    panel.setTag(QStringLiteral("v1.0"));
    panel.generateNotes();
    panel.publish();
    // No state change is expected that a wait could look for, so settle comes before the checks.
    settle();
    EXPECT_FALSE(panel.loaded());
    EXPECT_FALSE(panel.generating());
    EXPECT_EQ(panel.target(), QString());
    // Without a client the panel doesn't load, so publish stops at the tag just as it does before
    // loading.
    EXPECT_EQ(panel.focus(), NewReleasePanel::Field::tag);
    EXPECT_TRUE(apiStandIn().requestsTo(notesPath).isEmpty());
}

TEST_F(NewReleasePanelTest, KindHintNamesTheRepositorysShortName)
{
    // No kind has been set yet, so this is the hint of a full release. It uses the part after the
    // slash, app and not octo/app.
    EXPECT_EQ(panel.kindHint(), QStringLiteral("becomes the latest release of app"));
    panel.setKind(NewReleasePanel::Kind::prerelease);
    EXPECT_EQ(panel.kindHint(), QStringLiteral("marked as not ready for production"));
    panel.setKind(NewReleasePanel::Kind::draft);
    EXPECT_EQ(panel.kindHint(), QStringLiteral("only people with push access see a draft"));
}

} // namespace new_release_panel_integration_test
} // namespace
