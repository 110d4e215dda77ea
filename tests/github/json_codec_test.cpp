/*
 * Decodes JSON into records and encodes them back, checking both the values and the exact error
 * messages. Most tests start from one valid reply with snake_case keys, change a copy of it and
 * decode that into a record with a field of each kind. Failures are compared as text, which pins
 * down the path to the bad value as well as the reason. Replies are read by keys converted to
 * field names, while the written form uses the field names themselves and has to be read back in
 * that mode.
 */
#include "github/gh_review.h"
#include "github/json_codec.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>
#include <limits>
#include <ostream>

namespace {

// A record with one field of every supported kind.
struct Sample {
    struct Item {
        QString name;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"name">(&Item::name)}; }
        friend bool operator==(const Item&, const Item&) = default;
    };

    // The plain fields down to `items` must be in the reply and not null, or the decode fails. The
    // optional ones after them may be missing or null, but a value of the wrong kind still fails.
    qint64 id = 0;
    QString fullName;
    bool archived = false;
    double ratio = 0;
    int count = 0;
    QJsonValue anything;
    QList<Item> items;
    std::optional<QString> description;
    std::optional<qint64> pullRequestReviewId;
    std::optional<QMap<QString, QString>> headers;
    std::optional<QJsonObject> extra;

    // Pairs each field name with its member. The names are the camelCase ones; the key looked for
    // in a reply, such as `full_name`, is derived from them.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&Sample::id),
            jsonField<"fullName">(&Sample::fullName),
            jsonField<"archived">(&Sample::archived),
            jsonField<"ratio">(&Sample::ratio),
            jsonField<"count">(&Sample::count),
            jsonField<"anything">(&Sample::anything),
            jsonField<"items">(&Sample::items),
            jsonField<"description">(&Sample::description),
            jsonField<"pullRequestReviewId">(&Sample::pullRequestReviewId),
            jsonField<"headers">(&Sample::headers),
            jsonField<"extra">(&Sample::extra),
        };
    }
    // Compares every member, so the round-trip test can check a whole record at once.
    friend bool operator==(const Sample&, const Sample&) = default;
};

// Gives a fresh object on each call, so a test can edit its copy freely. `node_id`, `owner` and
// the item's `unknown` match no field and are there to be ignored.
QJsonObject sampleReply()
{
    return QJsonDocument::fromJson(R"({
        "id": 7, "full_name": "octo/cat", "archived": false, "ratio": 0.25, "count": 3,
        "anything": [1, "two"], "items": [{"name": "a", "unknown": true}],
        "description": "d", "pull_request_review_id": 99, "headers": {"x": "y"}, "extra": {"k": 1},
        "node_id": "R_1", "owner": {"login": "octo"}
    })")
        .object();
}

// A list of two samples whose second one has been edited.
QByteArray listWithSecond(const std::function<void(QJsonObject&)>& edit)
{
    // The first sample stays valid, so an error path has to start with `[1]`, which shows that the
    // index is reported correctly.
    QJsonObject second = sampleReply();
    edit(second);
    return QJsonDocument(QJsonArray{sampleReply(), second}).toJson();
}

// Turns the outcome into text. A decode that unexpectedly succeeds gives "(decoded)", which then
// shows up as a plain mismatch with the expected message. Other exception types pass through and
// fail the test.
QString failureOf(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const JsonDecodingError& e) {
        return e.description();
    }
    return QStringLiteral("(decoded)");
}

} // namespace

TEST(JsonCodec, ConvertsSnakeCaseKeysByTheDecoderRule)
{
    // Underscores separate words: the first word is lowercased and each later one capitalised, so
    // `HTML_url` becomes `htmlUrl`. A doubled underscore counts as one. A key without underscores
    // is kept as it is, which is why `nodeId` keeps its capital.
    const std::pair<const char*, const char*> cases[] = {
        {"html_url", "htmlUrl"},
        {"pull_request_review_id", "pullRequestReviewId"},
        {"original_start_line", "originalStartLine"},
        {"id", "id"},
        {"nodeId", "nodeId"},
        {"HTML_url", "htmlUrl"},
        {"merged__at", "mergedAt"},
        {"sha256_sum", "sha256Sum"},
    };
    for (const auto& [key, field] : cases) {
        EXPECT_EQ(camelCaseKey(key), field) << key;
        // The comparison must agree with the conversion above, so both are run on the same pairs.
        EXPECT_TRUE(json_detail::camelCaseKeyIs(key, field)) << key;
    }
    // The compile-time check of field names compares whole names, not prefixes.
    const std::pair<const char*, const char*> mismatches[] = {
        {"html_url", "html"}, {"html_url", "htmlUrls"}, {"html_url", "htmlURL"}, {"id", "ID"}};
    // The pairs cover a field name that is too short, one that is too long, and two that differ
    // only in case.
    for (const auto& [key, field] : mismatches)
        EXPECT_FALSE(json_detail::camelCaseKeyIs(key, field)) << key << " " << field;

    // Each field's reply key is the one the rule turns into the field's name.
    EXPECT_EQ(decltype(jsonField<"pullRequestReviewId">(&GHReviewComment::pullRequestReviewId))::replyKey,
        QLatin1String("pull_request_review_id"));
    EXPECT_EQ(decltype(jsonField<"id">(&GHReviewComment::id))::replyKey, QLatin1String("id"));
}

TEST(JsonCodec, DecodesEveryKindAndIgnoresUnknownKeys)
{
    // Goes through JSON text rather than straight from the object, so parsing is covered too.
    const Sample s = decodeJson<Sample>(QJsonDocument(sampleReply()).toJson());
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.fullName, QStringLiteral("octo/cat"));
    EXPECT_FALSE(s.archived);
    EXPECT_DOUBLE_EQ(s.ratio, 0.25);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.anything, QJsonValue(QJsonArray{1, QStringLiteral("two")}));
    EXPECT_EQ(s.items, QList<Sample::Item>{{QStringLiteral("a")}});
    EXPECT_EQ(s.description, QStringLiteral("d"));
    // An empty optional never equals a value, so this also checks that the field was filled.
    EXPECT_EQ(s.pullRequestReviewId, 99);
    EXPECT_EQ(s.headers, (QMap<QString, QString>{{QStringLiteral("x"), QStringLiteral("y")}}));
    EXPECT_EQ(s.extra, (QJsonObject{{QStringLiteral("k"), 1}}));
}

TEST(JsonCodec, AReplyKeyWithoutUnderscoresFillsTheFieldOfThatName)
{
    QJsonObject reply = sampleReply();
    // The usual key is removed first, so the value can only come from `fullName`.
    reply.remove(QStringLiteral("full_name"));
    reply.insert(QStringLiteral("fullName"), QStringLiteral("octo/cat"));
    EXPECT_EQ(decodeJson<Sample>(QJsonDocument(reply).toJson()).fullName, QStringLiteral("octo/cat"));
}

// One way to spoil a valid sample: `edit` changes the object in place, and `failure` is the whole
// message the decode must then give.
struct RequiredCase {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    const char* failure;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `RequiredCase`. Without it, a failing case would be printed as raw bytes.
void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.name; }

class RequiredField : public ::testing::TestWithParam<RequiredCase> { };

TEST_P(RequiredField, FailsTheWholeList)
{
    const RequiredCase& c = GetParam();
    const QByteArray body = listWithSecond(c.edit);
    // One bad element fails the decode although the first is good; no shortened list comes back.
    EXPECT_EQ(failureOf([&] { decodeJson<QList<Sample>>(body); }), QString::fromUtf8(c.failure));
}

// Lives at namespace scope so the lambdas below can use it without a capture.
const QJsonValue null(QJsonValue::Null);

// Messages name the reply's key, `full_name`, not the field. Numbers are checked for range as well
// as kind: 1 << 40 is 1099511627776, a whole number but far above the 32-bit limit of 2147483647.
// `anything` accepts every kind of value except null.
INSTANTIATE_TEST_SUITE_P(JsonCodec, RequiredField,
    ::testing::Values(RequiredCase{"missing", [](QJsonObject& o) { o.remove(QStringLiteral("full_name")); },
                          "Couldn't read the JSON: [1].full_name is missing."},
        RequiredCase{"null", [](QJsonObject& o) { o.insert(QStringLiteral("full_name"), null); },
            "Couldn't read the JSON: [1].full_name is null."},
        RequiredCase{"textGivenNumber", [](QJsonObject& o) { o.insert(QStringLiteral("full_name"), 5); },
            "Couldn't read the JSON: [1].full_name should be text, not a number."},
        RequiredCase{"integerGivenFraction", [](QJsonObject& o) { o.insert(QStringLiteral("id"), 1.5); },
            "Couldn't read the JSON: [1].id should be a 64-bit integer, not 1.5."},
        RequiredCase{"integerGivenText", [](QJsonObject& o) { o.insert(QStringLiteral("id"), QStringLiteral("1")); },
            "Couldn't read the JSON: [1].id should be an integer, not text."},
        RequiredCase{"flagGivenNumber", [](QJsonObject& o) { o.insert(QStringLiteral("archived"), 1); },
            "Couldn't read the JSON: [1].archived should be a flag, not a number."},
        RequiredCase{"numberGivenText",
            [](QJsonObject& o) { o.insert(QStringLiteral("ratio"), QStringLiteral("0.5")); },
            "Couldn't read the JSON: [1].ratio should be a number, not text."},
        RequiredCase{"intOutOfRange", [](QJsonObject& o) { o.insert(QStringLiteral("count"), qint64(1) << 40); },
            "Couldn't read the JSON: [1].count should be a 32-bit integer, not 1099511627776."},
        RequiredCase{"anyValueStillNotNull", [](QJsonObject& o) { o.insert(QStringLiteral("anything"), null); },
            "Couldn't read the JSON: [1].anything is null."},
        RequiredCase{"listGivenObject", [](QJsonObject& o) { o.insert(QStringLiteral("items"), QJsonObject()); },
            "Couldn't read the JSON: [1].items should be a list, not an object."},
        RequiredCase{"nestedRequired",
            [](QJsonObject& o) {
                // Both items lack a name, yet only `items[0]` is reported, because decoding stops
                // at the first failure.
                o.insert(QStringLiteral("items"), QJsonArray{QJsonObject(), QJsonObject()});
            },
            "Couldn't read the JSON: [1].items[0].name is missing."},
        RequiredCase{"optionalOfWrongKind", [](QJsonObject& o) { o.insert(QStringLiteral("description"), false); },
            "Couldn't read the JSON: [1].description should be text, not a flag."},
        RequiredCase{"optionalMapWithNumber",
            [](QJsonObject& o) {
                // The map's values must be text, and the path to a bad one goes through its own
                // key, `n`.
                o.insert(QStringLiteral("headers"), QJsonObject{{QStringLiteral("n"), 1}});
            },
            "Couldn't read the JSON: [1].headers.n should be text, not a number."}),
    CaseName());

TEST(JsonCodec, OptionalFieldsAbsentOrNullAreEmpty)
{
    QJsonObject reply = sampleReply();
    reply.remove(QStringLiteral("description"));
    reply.remove(QStringLiteral("headers"));
    // Inserting under an existing key replaces its value, so these two fields are present but
    // null, while the two above are gone altogether.
    reply.insert(QStringLiteral("pull_request_review_id"), QJsonValue::Null);
    reply.insert(QStringLiteral("extra"), QJsonValue::Null);
    const Sample s = decodeJson<Sample>(QJsonDocument(reply).toJson());
    EXPECT_EQ(s.description, std::nullopt);
    EXPECT_EQ(s.pullRequestReviewId, std::nullopt);
    EXPECT_EQ(s.headers, std::nullopt);
    EXPECT_EQ(s.extra, std::nullopt);
}

namespace {

// `number` is required, so an empty object in the list below is an error, whereas a null item is
// skipped.
struct Node {
    qint64 number = 0;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"number">(&Node::number)}; }
};

struct Connection {
    SparseList<Node> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Connection::nodes)}; }
};

} // namespace

TEST(JsonCodec, ASparseListLeavesOutNullItemsAndReadsANullListAsEmpty)
{
    const struct {
        const char* reply;
        // An empty list and no list mean different things here: `"nodes":null` decodes to an empty
        // list, but a reply without `nodes` must fail.
        std::optional<QList<qint64>> numbers; // none: the decode fails
    } cases[] = {
        {R"({"nodes":[{"number":1},null,{"number":3}]})", QList<qint64>{1, 3}},
        {R"({"nodes":null})", QList<qint64>{}},
        {R"({"nodes":[null]})", QList<qint64>{}},
        {R"({})", std::nullopt},
        {R"({"nodes":[{"number":1},{}]})", std::nullopt},
        {R"({"nodes":{}})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        try {
            const Connection decoded = decodeJson<Connection>(c.reply);
            QList<qint64> numbers;
            for (const Node& node : decoded.nodes)
                numbers.append(node.number);
            // When a case should have failed but decoded, `c.numbers` is empty and equals no list,
            // not even an empty one, so the check fails as it should.
            EXPECT_EQ(numbers, c.numbers);
        } catch (const JsonDecodingError&) {
            // Reached only when the decode threw, which is right only for cases without expected
            // numbers.
            EXPECT_FALSE(c.numbers.has_value());
        }
    }
}

TEST(JsonCodec, KeepsSixtyFourBitIntegersExact)
{
    // This is 2^53 + 1, the first positive integer a double can't hold. Had the number passed
    // through a double, it would have come back as 9007199254740992.
    EXPECT_EQ(decodeJson<qint64>("9007199254740993"), 9007199254740993LL);
    EXPECT_EQ(decodeJson<qint64>("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(decodeJson<qint64>("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(decodeJson<qint64>("2.0"), 2) << "a whole number written with a fraction is still whole";
    // 2^64 is beyond the 64-bit range and must be refused rather than wrapped or clamped.
    EXPECT_THROW(decodeJson<qint64>("18446744073709551616"), JsonDecodingError);

    Sample s = decodeJson<Sample>(QJsonDocument(sampleReply()).toJson());
    s.id = 9007199254740993LL;
    s.pullRequestReviewId = std::numeric_limits<qint64>::max();
    const QByteArray written = QJsonDocument(encodeJsonValue(s).toObject()).toJson();
    // Looks at the written digits themselves, so a loss of precision in writing can't be hidden by
    // the reading step.
    EXPECT_TRUE(written.contains("9007199254740993")) << written.constData();
    // The encoder writes field names, so the text is read in that mode.
    const Sample back = decodeJson<Sample>(written, JsonKeys::fieldNames);
    EXPECT_EQ(back.id, 9007199254740993LL);
    EXPECT_EQ(back.pullRequestReviewId, std::numeric_limits<qint64>::max());
}

TEST(JsonCodec, ReadsAnyJsonValueAsABody)
{
    EXPECT_EQ(decodeJson<QString>(" \"plain\"\n"), QStringLiteral("plain"));
    EXPECT_EQ(decodeJson<qint64>("42"), 42);
    EXPECT_EQ(decodeJson<bool>("true"), true);
    // With an optional as the outermost type, a null body means "none"; for a plain record it is
    // an error, as checked at the end of this test.
    EXPECT_EQ(decodeJson<std::optional<Sample>>("null"), std::nullopt);
    EXPECT_EQ(decodeJson<QList<qint64>>("[]"), QList<qint64>());
    EXPECT_NO_THROW(decodeJson<Ignored>("{\"anything\": [1, {}]}"));
    EXPECT_NO_THROW(decodeJson<Ignored>("null"));

    // `Ignored` takes any value, null included, so the failures here come from the text not being
    // a single JSON value. Whitespace alone counts as an empty body. Offsets start at 0: in `{"a":
    // 1} x` the object fills 0 to 7, the space is at 8 and the stray `x` at 9.
    const std::pair<const char*, const char*> failures[] = {
        {"", "Couldn't read the JSON: the value is not JSON (the body is empty)."},
        {" \n", "Couldn't read the JSON: the value is not JSON (the body is empty)."},
        {"1, 2", "Couldn't read the JSON: the value is not JSON (more than one value)."},
        {"{\"a\": 1} x",
            "Couldn't read the JSON: the value is not JSON (garbage at the end of the document at offset 9)."},
        {"nul", "Couldn't read the JSON: the value is not JSON (illegal value at offset 1)."},
    };
    for (const auto& [body, failure] : failures)
        EXPECT_EQ(failureOf([&] { decodeJson<Ignored>(body); }), QString::fromUtf8(failure)) << '"' << body << '"';
    // There is no path at the outermost level, so the message says "the value" instead.
    EXPECT_EQ(failureOf([] { decodeJson<Sample>("null"); }),
        QStringLiteral("Couldn't read the JSON: the value should be an object, not null."));
    EXPECT_EQ(failureOf([] { decodeJson<Sample>("[]"); }),
        QStringLiteral("Couldn't read the JSON: the value should be an object, not a list."));
}

TEST(JsonCodec, WrittenFormUsesFieldNamesAndReadsBack)
{
    Sample s = decodeJson<Sample>(QJsonDocument(sampleReply()).toJson());
    // Emptied so that the round trip covers a field that isn't written: it is left out, reads back
    // as empty, and the records still compare equal.
    s.description.reset();
    const QJsonObject written = encodeJsonValue(s).toObject();
    EXPECT_TRUE(written.contains(QStringLiteral("fullName")));
    EXPECT_TRUE(written.contains(QStringLiteral("pullRequestReviewId")));
    EXPECT_FALSE(written.contains(QStringLiteral("full_name")));
    EXPECT_FALSE(written.contains(QStringLiteral("description"))) << "an empty optional is left out";

    // Reads the written form twice, first straight from the object and then through text.
    EXPECT_EQ(decodeJsonValue<Sample>(written, JsonKeys::fieldNames), s);
    EXPECT_EQ(decodeJson<Sample>(QJsonDocument(written).toJson(), JsonKeys::fieldNames), s);
    // In this mode `full_name` isn't converted. `id` is the same in both forms and decodes, so
    // `fullName` is the first field found missing, and the message uses that name.
    EXPECT_EQ(failureOf([] { decodeJsonValue<Sample>(sampleReply(), JsonKeys::fieldNames); }),
        QStringLiteral("Couldn't read the JSON: fullName is missing."))
        << "stored files are read by field names only";
}
