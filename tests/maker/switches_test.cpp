/*
 * Checks the version rules that switches carry, and Switches itself without any fetching.
 * versionMatches decides from a rule's text whether it covers a version; Switches applies such
 * rules to the table in defaults, answers by feature or by free-form key, and composes a banner
 * with a signature by which hiding is remembered. Tests write the table first and build the object
 * afterwards, since a new object starts from what is stored.
 */
#include "maker/switches.h"

#include "platform/defaults.h"
#include "maker/app_version.h"
#include "support/manual_clock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace switches_test {

// A numbered beta sorts below its release, so 1.2.0-beta.2 meets "<1.2.0", and betas compare among
// themselves by number. The -dev suffix makes no difference: 1.2.0-dev equals 1.2.0.
TEST(VersionRules, MatchTheRunningVersionAsTheMakerWroteThem)
{
    struct Case {
        const char* version;
        const char* rule;
        bool matches;
    };
    // A rule is either * or all, alone but for spaces around it, or a list of comparisons that
    // must all hold: 1.0.9 meets "<=1.3" but not ">=1.1", so the pair fails. A bare version means
    // equality, and absent parts count as zero, which makes 0.1 equal 0.1.0. One unreadable piece
    // spoils the whole rule: "<=1.3 x" does not match 1.0, though its first half would.
    const Case cases[] = {
        {"0.5.1", "*", true},
        {"0.5.1", "all", true},
        {"0.5.1", "ALL", true},
        {"0.5.1", "  *  ", true},
        {"0.5.1", "* <2", false},
        {"0.5.1", "all 1.0", false},
        {"0.5.1", "", false},
        {"0.5.1", "   ", false},
        {"0.5.1", "\t*", false},
        {"0.1", "=0.1.0", true},
        {"0.1", "0.1.0", true},
        {"0.1", "<=0.1", true},
        {"0.1", ">=0.1.0", true},
        {"0.1", "<0.1.0", false},
        {"1.2.0-beta.2", "<1.2.0", true},
        {"1.2.0-beta.2", "<1.2.0-beta.2", false},
        {"1.2.0-beta.2", ">=1.2.0-beta.1 <1.2.0", true},
        {"1.2.0", ">1.2.0-beta.9", true},
        {"1.2.0", "=1.2.0-beta.9", false},
        {"1.2.3-beta", "<1.2.1", true},
        {"1.2.0-dev", "=1.2.0", true},
        {"1.2.0-dev", "<1.2.0", false},
        {"1.2.0-beta.3", "=1.2.0-BETA.3", true},
        {"1.1.0", "<=1.3 >=1.1", true},
        {"1.2.5", "<=1.3 >=1.1", true},
        {"1.3.0", "<=1.3 >=1.1", true},
        {"1.0.9", "<=1.3 >=1.1", false},
        {"1.3.1", "<=1.3 >=1.1", false},
        {"1.0", "!=1.0", false},
        {"1.0", "=>1.0", false},
        {"1.0", "~1.0", false},
        {"1.0", "<", false},
        {"1.0", "<=1.3 x", false},
        {"0.4.9", "<1.4.2", true},
        {"1.4.2", "<1.4.2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " against \"" + c.rule + "\"");
        EXPECT_EQ(versionMatches(QString::fromLatin1(c.version), QString::fromLatin1(c.rule)), c.matches);
    }
}

// Switches over a store of their own, read back from what the test stored.
class SwitchesTest : public ::testing::Test {
protected:
    // Leaving out notes overwrites earlier ones with an empty object. The read flag is set as
    // well, so a test that wants the unread state has to change it after this call.
    void store(const QJsonObject& off, const QJsonObject& notes = {})
    {
        defaults.set(QStringLiteral("switches.off"), off);
        defaults.set(QStringLiteral("switches.notes"), notes);
        defaults.set(QStringLiteral("switches.read"), true);
    }

    // No test here starts or fetches, so the address is not contacted. It still has to be filled
    // in, because with an empty Source the stored table is ignored.
    std::unique_ptr<Switches> made()
    {
        return std::make_unique<Switches>(
            defaults, clock, Switches::Source{QUrl(QStringLiteral("http://127.0.0.1:9/flags.json"))});
    }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock;
};

TEST_F(SwitchesTest, StoredSwitchesApplyFromTheStart)
{
    store({{"merge", "*"}, {"release", "<0.0.1"}, {"soon-code", "all"}, {"Missions", "*"}},
        {{"merge", "Merges are paused."}});
    const auto switches = made();
    EXPECT_TRUE(switches->hasRead());
    EXPECT_TRUE(switches->isOff(Feature::merge));
    EXPECT_FALSE(switches->isOff(Feature::release)) << "a rule for older versions";
    EXPECT_FALSE(switches->isOff(Feature::missions)) << "keys are case-sensitive";
    EXPECT_TRUE(switches->isKeyOff(QStringLiteral("soon-code")));
    // One of four stored keys remains: release fails its rule, soon-code names no feature, and
    // Missions is not a feature's key as spelled.
    EXPECT_EQ(switches->offFeatures(), QList<Feature>{Feature::merge});
    EXPECT_EQ(switches->note(QStringLiteral("merge")), QStringLiteral("Merges are paused."));
}

TEST_F(SwitchesTest, AStoredTableWithAnyValueThatIsNotATextCountsAsAbsent)
{
    // A single number discards the stored off table whole, the valid merge entry included, whereas
    // a fetched table loses just the bad entry. Notes are judged separately and survive.
    store({{"merge", "*"}, {"release", 3}}, {{"merge", "N"}});
    const auto switches = made();
    EXPECT_TRUE(switches->off().isEmpty());
    EXPECT_EQ(switches->notes().value(QStringLiteral("merge")), QStringLiteral("N"));
}

TEST_F(SwitchesTest, WithoutTheMakersServiceTheSwitchesCountAsReadAndEmpty)
{
    store({{"merge", "*"}, {"soon-missions", "*"}});
    defaults.set(QStringLiteral("switches.read"), false);
    // An empty Source outweighs what is stored: the false read flag counts as read, and both
    // stored switches have no effect.
    Switches switches(defaults, clock, Switches::Source{});
    EXPECT_TRUE(switches.hasRead()) << "no section stays coming soon for good";
    EXPECT_FALSE(switches.isOff(Feature::merge));
    EXPECT_FALSE(switches.isKeyOff(QStringLiteral("soon-missions")));
    EXPECT_EQ(switches.bannerText(), std::nullopt);
}

TEST_F(SwitchesTest, TheBannerNamesTheFeaturesOffInOneOrTwoSentences)
{
    struct Case {
        const char* name;
        // Rules are judged against the running version, so "<9" and "<0.0.1" give the expected
        // results only while that version is at least 0.0.1 and below 9.
        QJsonObject off;
        QJsonObject notes;
        std::optional<QString> text;
        // One key=rule|note piece for each feature that is off, joined by commas. merge under "<9"
        // without a note gives "merge=<9|"; free-form keys and rules that do not match add
        // nothing.
        QString signature;
    };
    // Features come in a fixed order: merge stands before conflicts, although QJsonObject keeps
    // its keys sorted. A feature with a note is told by that note and left out of the plain
    // sentence. The hint about GitHub appears only if everything in the plain sentence can be done
    // there: merge with missions loses it, but once missions has its own note, merge is alone in
    // the sentence and the hint is back.
    const Case cases[] = {
        {"nothing off", {}, {}, std::nullopt, QString()},
        {"only free-form keys", {{"soon-code", "*"}, {"githubstatus", "*"}}, {}, std::nullopt, QString()},
        {"a rule for other versions", {{"merge", "<0.0.1"}}, {}, std::nullopt, QString()},
        {"merging alone", {{"merge", "<9"}}, {},
            QStringLiteral("Merging is turned off for now while we fix a problem. You can still do it on GitHub."),
            QStringLiteral("merge=<9|")},
        {"three without notes", {{"security", "*"}, {"conflicts", "*"}, {"release", "*"}}, {},
            QStringLiteral("Resolving conflicts, publishing releases and dismissing security alerts are turned off "
                           "for now while we fix a problem. You can still do them on GitHub."),
            QStringLiteral("conflicts=*|,release=*|,security=*|")},
        {"four: two commas, none before the and",
            {{"merge", "*"}, {"conflicts", "*"}, {"release", "*"}, {"security", "*"}}, {},
            QStringLiteral("Merging, resolving conflicts, publishing releases and dismissing security alerts are "
                           "turned off for now while we fix a problem. You can still do them on GitHub."),
            QStringLiteral("merge=*|,conflicts=*|,release=*|,security=*|")},
        {"missions among them: nothing to do on GitHub", {{"merge", "*"}, {"missions", "*"}}, {},
            QStringLiteral("Merging and running missions are turned off for now while we fix a problem."),
            QStringLiteral("merge=*|,missions=*|")},
        {"drafted reviews alone", {{"autoReview", "all"}}, {},
            QStringLiteral("Drafting reviews for you is turned off for now while we fix a problem."),
            QStringLiteral("autoReview=all|")},
        {"a note first, then the plain sentence", {{"merge", "*"}, {"missions", "*"}}, {{"missions", "N"}},
            QStringLiteral("N Merging is turned off for now while we fix a problem. You can still do it on GitHub."),
            QStringLiteral("merge=*|,missions=*|N")},
        {"every feature with a note", {{"merge", "*"}, {"release", "*"}},
            {{"merge", "Merges wait."}, {"release", "Releases wait"}, {"soon-code", "ignored"}},
            QStringLiteral("Merges wait. Releases wait"),
            QStringLiteral("merge=*|Merges wait.,release=*|Releases wait")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.off, c.notes);
        const auto switches = made();
        EXPECT_EQ(switches->bannerText(), c.text);
        EXPECT_EQ(switches->signature(), c.signature);
    }
}

TEST_F(SwitchesTest, HidingTheBannerHoldsForItsSignatureAcrossLaunches)
{
    store({{"merge", "*"}});
    auto switches = made();
    // The spy is tied to this first object, which the next assignment to switches destroys, so the
    // count is checked before that.
    QSignalSpy changed(switches.get(), &Switches::changed);
    switches->dismiss();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(switches->bannerText(), std::nullopt);
    EXPECT_EQ(defaults.string(QStringLiteral("switches.dismissed")), QStringLiteral("merge=*|"));

    // A new object over the same defaults stands for a relaunch; the hidden state can only have
    // come from the stored signature.
    switches = made();
    EXPECT_EQ(switches->bannerText(), std::nullopt) << "still hidden after a relaunch";
    // The signature becomes "merge=*|A note now.", which no longer equals the dismissed
    // "merge=*|", so the banner shows although the same feature is off under the same rule.
    store({{"merge", "*"}}, {{"merge", "A note now."}});
    switches = made();
    EXPECT_EQ(switches->bannerText(), QStringLiteral("A note now.")) << "a changed note brings it back";
}

} // namespace switches_test
} // namespace
