/*
 * Pins down how a conversation record is built from GitHub's issue JSON, named, compared, hashed
 * and stored, together with the inbox item that wraps it and the reason that ranks it. Input takes
 * two routes: GitHub's snake_case JSON goes through decodeIssue() and Conversation::fromIssue(),
 * while the stored form goes through encodeJsonValue() and back through decodeJsonValue() with
 * JsonKeys::fieldNames. samplePull() links the two, being both the expected result of the first
 * route and the starting value of the second. The key names and raw numbers asserted here are a
 * storage format, so changing one changes what already stored data reads as.
 */
#include "records/conversation.h"
#include "inbox/inbox_item.h"
#include "inbox/inbox_reason.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
// Its own names, apart from the files compiled with it.
namespace conversation_test {

GHIssue decodeIssue(const char* json) { return decodeJson<GHIssue>(QByteArray(json)); }

// Has to agree member for member with the JSON in FromIssueMapsEveryField, which compares against
// it as a whole. The optional avatar is filled in so that other tests can reset it and see a
// difference.
Conversation samplePull()
{
    return Conversation{
        .number = 142,
        .title = "Fix the parser",
        .body = "It broke.",
        .author = "mona",
        .avatar = "https://avatars.example/mona.png",
        .state = "open",
        .isPR = true,
        .merged = false,
        .draft = true,
        .comments = 3,
        .created = "2026-01-02T03:04:05Z",
        .updated = "2026-01-03T03:04:05Z",
        .url = "https://github.com/octo/tools/pull/142",
        .labels = {"bug", "parser"},
        .repo = "octo/tools",
    };
}

TEST(ConversationTest, FromIssueMapsEveryField)
{
    // A "pull_request" object makes this a pull request even though its "merged_at" is null; the
    // null only means not merged. The repo "octo/tools" is cut out of "repository_url".
    const Conversation c = Conversation::fromIssue(decodeIssue(R"({
        "number": 142, "title": "Fix the parser", "body": "It broke.",
        "user": {"login": "mona", "avatar_url": "https://avatars.example/mona.png"},
        "state": "open", "comments": 3,
        "created_at": "2026-01-02T03:04:05Z", "updated_at": "2026-01-03T03:04:05Z",
        "html_url": "https://github.com/octo/tools/pull/142",
        "pull_request": {"merged_at": null}, "draft": true,
        "labels": [{"name": "bug"}, {"name": "parser"}],
        "repository_url": "https://api.github.com/repos/octo/tools"})"));
    EXPECT_EQ(c, samplePull());
}

TEST(ConversationTest, FromIssueFillsMissingMembersWithTheirStandIns)
{
    // Leaves out user, body, pull_request, draft and repository_url, yet decoding must still
    // succeed. A conversation without a user gets the author "ghost" but no avatar, and a text
    // that is absent becomes empty.
    const Conversation c = Conversation::fromIssue(decodeIssue(R"({
        "number": 7, "title": "t", "state": "closed", "comments": 0,
        "created_at": "c", "updated_at": "u", "html_url": "h", "labels": []})"));
    EXPECT_EQ(c.author, "ghost");
    EXPECT_EQ(c.avatar, std::nullopt);
    EXPECT_EQ(c.body, "");
    EXPECT_FALSE(c.isPR);
    EXPECT_FALSE(c.merged);
    EXPECT_FALSE(c.draft);
    EXPECT_EQ(c.repo, "");
}

TEST(ConversationTest, FromIssueReadsMergedAndRepositoryFromTheirMembers)
{
    // The first two members are raw JSON pasted into the document below, so a text has to bring
    // its own quotes and null stands bare.
    struct Case {
        const char* pullRequest;
        const char* repositoryUrl;
        bool isPR;
        bool merged;
        QString repo;
    };
    const Case cases[] = {
        {R"({})", R"("https://api.github.com/repos/octo/tools")", true, false, "octo/tools"},
        {R"({"merged_at": "2026-01-01T00:00:00Z"})", R"("https://x/repos/a/repos/b/c")", true, true, "b/c"},
        {"null", R"("octo/tools")", false, false, "octo/tools"},
        {"null", R"("https://api.github.com/repos/")", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repositoryUrl);
        // The user has a login but no "avatar_url", which is why each case expects no avatar.
        const QByteArray json = QByteArray(R"({"number": 1, "title": "t", "state": "open", "comments": 0,
            "created_at": "c", "updated_at": "u", "html_url": "h", "labels": [], "user": {"login": "a"},
            "pull_request": )")
            + c.pullRequest + R"(, "repository_url": )" + c.repositoryUrl + "}";
        const Conversation conversation = Conversation::fromIssue(decodeJson<GHIssue>(json));
        EXPECT_EQ(conversation.isPR, c.isPR);
        EXPECT_EQ(conversation.merged, c.merged);
        EXPECT_EQ(conversation.repo, c.repo);
        EXPECT_EQ(conversation.avatar, std::nullopt);
    }
}

TEST(ConversationTest, IdIsTheNumberAndKeyNamesTheRepository)
{
    // The two differ only in their repository, so both have the id 12 and only key() tells them
    // apart. Anything that mixes repositories has to use the key, as InboxItem does for its own
    // id.
    Conversation a = samplePull();
    a.number = 12;
    Conversation b = a;
    b.repo = "other/tools";
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.key(), "octo/tools#12");
    EXPECT_EQ(b.key(), "other/tools#12");
    EXPECT_EQ(InboxItem({a, InboxReason::mentioned}).id(), "octo/tools#12");
}

TEST(ConversationTest, RepoNameIsTheLastPartOfTheFullName)
{
    // Empty parts at the end are skipped, so "octo/tools/" still gives "tools". A lone "/" has no
    // other part to give and comes back unchanged.
    const std::pair<QString, QString> cases[] = {
        {"octo/tools", "tools"}, {"tools", "tools"}, {"", ""}, {"octo/tools/", "tools"}, {"/", "/"}};
    for (const auto& [repo, name] : cases) {
        Conversation c;
        c.repo = repo;
        EXPECT_EQ(c.repoName(), name) << repo.toStdString();
    }
}

TEST(ConversationTest, EqualityAndHashCoverEveryField)
{
    const Conversation a = samplePull();
    Conversation b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.comments = 4;
    EXPECT_NE(a, b);
    // Starting again from a copy keeps each inequality down to one changed member.
    b = a;
    b.avatar.reset();
    EXPECT_NE(a, b);
    b = a;
    // The same labels in another order make a different conversation.
    b.labels = {"parser", "bug"};
    EXPECT_NE(a, b);

    const InboxItem item{a, InboxReason::reviewRequested};
    EXPECT_EQ(item, (InboxItem{a, InboxReason::reviewRequested}));
    EXPECT_EQ(qHash(item), qHash(InboxItem{a, InboxReason::reviewRequested}));
    EXPECT_NE(item, (InboxItem{a, InboxReason::assigned}));
}

TEST(ConversationTest, StoredFormUsesTheFieldNamesAndReadsBack)
{
    const QJsonObject stored = encodeJsonValue(samplePull()).toObject();
    // QJsonObject::keys() returns its keys sorted, so the expected list is alphabetical and not in
    // the order the members are declared. A new stored member has to be added here.
    EXPECT_EQ(stored.keys(),
        (QStringList{"author", "avatar", "body", "comments", "created", "draft", "isPR", "labels", "merged", "number",
            "repo", "state", "title", "updated", "url"}));
    EXPECT_TRUE(stored.value("isPR").isBool());
    EXPECT_TRUE(stored.value("number").isDouble());
    EXPECT_EQ(decodeJsonValue<Conversation>(stored, JsonKeys::fieldNames), samplePull());

    // An avatar that is not set is left out of the stored object instead of being written as null,
    // but reading accepts both forms and gives the same value.
    Conversation noAvatar = samplePull();
    noAvatar.avatar.reset();
    const QJsonObject withoutAvatar = encodeJsonValue(noAvatar).toObject();
    EXPECT_FALSE(withoutAvatar.contains("avatar"));
    EXPECT_EQ(decodeJsonValue<Conversation>(withoutAvatar, JsonKeys::fieldNames), noAvatar);
    QJsonObject nullAvatar = withoutAvatar;
    nullAvatar.insert("avatar", QJsonValue::Null);
    EXPECT_EQ(decodeJsonValue<Conversation>(nullAvatar, JsonKeys::fieldNames), noAvatar);
}

TEST(ConversationTest, AStoredConversationMissingAKeyOrOfTheWrongKindFailsToRead)
{
    const QJsonObject stored = encodeJsonValue(samplePull()).toObject();
    // Unlike the avatar, labels are not optional: an absent key is an error, not an empty list.
    QJsonObject noLabels = stored;
    noLabels.remove("labels");
    EXPECT_THROW(decodeJsonValue<Conversation>(noLabels, JsonKeys::fieldNames), JsonDecodingError);
    QJsonObject textNumber = stored;
    // The text "142" is not converted to the number.
    textNumber.insert("number", "142");
    EXPECT_THROW(decodeJsonValue<Conversation>(textNumber, JsonKeys::fieldNames), JsonDecodingError);
    // With fieldNames a key must be spelled exactly as the member is. The snake_case spelling is
    // not taken in its place, so isPR counts as absent.
    QJsonObject snakeCase = stored;
    snakeCase.remove("isPR");
    snakeCase.insert("is_p_r", true);
    EXPECT_THROW(decodeJsonValue<Conversation>(snakeCase, JsonKeys::fieldNames), JsonDecodingError);
}

TEST(InboxItemTest, StoredFormHoldsTheConversationAndTheReasonsRawValue)
{
    const InboxItem item{samplePull(), InboxReason::readyToMerge};
    const QJsonObject stored = encodeJsonValue(item).toObject();
    // The reason is stored as its number, which ties saved items to the order of the enum.
    EXPECT_EQ(stored.value("reason"), QJsonValue(3));
    EXPECT_EQ(stored.value("item"), encodeJsonValue(samplePull()));
    EXPECT_EQ(decodeJsonValue<InboxItem>(stored, JsonKeys::fieldNames), item);

    // Valid numbers run from 0 to 7. The cases are one past each end, a fraction, which must not
    // be cut down to 2, and a number given as text.
    for (const QJsonValue& bad : {QJsonValue(8), QJsonValue(-1), QJsonValue(2.5), QJsonValue("2")}) {
        QJsonObject broken = stored;
        broken.insert("reason", bad);
        EXPECT_THROW(decodeJsonValue<InboxItem>(broken, JsonKeys::fieldNames), JsonDecodingError)
            << QJsonDocument(broken).toJson().toStdString();
    }
}

TEST(InboxReasonTest, RawValuesAreThePriorityOrder)
{
    const QList<InboxReason> all = allInboxReasons();
    ASSERT_EQ(all.size(), 8);
    // Position in the list, raw value and the way back from the raw value must all agree, so
    // inserting a reason in the middle would shift the later ones.
    for (int raw = 0; raw < 8; ++raw) {
        EXPECT_EQ(rawValue(all.at(raw)), raw);
        EXPECT_EQ(inboxReasonFromRaw(raw), all.at(raw));
    }
    EXPECT_EQ(all.first(), InboxReason::changesRequested);
    EXPECT_EQ(all.last(), InboxReason::inYourRepo);
    EXPECT_LT(InboxReason::checksFailed, InboxReason::reviewRequested);
    EXPECT_GE(InboxReason::mentioned, InboxReason::agentPR);
    EXPECT_EQ(inboxReasonFromRaw(8), std::nullopt);
    EXPECT_EQ(inboxReasonFromRaw(-1), std::nullopt);
}

} // namespace conversation_test
} // namespace
