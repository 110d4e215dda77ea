/*
 * Checks which sections are shown as coming soon, and the texts that go with them. isComingSoon is
 * asked with no switches, with unread ones and with read ones, as each state gives another answer.
 * The other tests pin the length limit of the GitHub row's label and the taglines of held-back
 * sections.
 */
#include "model/section_gate.h"

#include "support/test_section_switches.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace section_gate_test {

TEST(SectionGateTest, WithoutSwitchesNothingIsHeldBack)
{
    // A null pointer stands for no switches at all and opens each section, unlike switches that
    // exist but are unread.
    for (AppSection section : allAppSections())
        EXPECT_FALSE(isComingSoon(section, nullptr)) << rawValue(section).toStdString();
}

TEST(SectionGateTest, UnreadSwitchesHoldBackTheThreeGatedSections)
{
    // Left at its defaults. Until the switches are read, the gated sections count as held back.
    const TestSectionSwitches unread;
    EXPECT_FALSE(isComingSoon(AppSection::inbox, &unread));
    EXPECT_TRUE(isComingSoon(AppSection::missions, &unread));
    EXPECT_TRUE(isComingSoon(AppSection::code, &unread));
    EXPECT_TRUE(isComingSoon(AppSection::changes, &unread));
    EXPECT_FALSE(isComingSoon(AppSection::settings, &unread));
}

TEST(SectionGateTest, ReadSwitchesHoldBackOnlyTheSectionsSwitchedOff)
{
    TestSectionSwitches read;
    read.read = true;
    // Keys are "soon-" plus the section. A gated section that is not listed, such as missions or
    // changes, is open once the switches are read.
    read.off = {QStringLiteral("soon-code"), QStringLiteral("soon-inbox"), QStringLiteral("soon-settings")};
    EXPECT_TRUE(isComingSoon(AppSection::code, &read));
    EXPECT_FALSE(isComingSoon(AppSection::missions, &read));
    EXPECT_FALSE(isComingSoon(AppSection::changes, &read));
    // The inbox and the settings are never held back, whatever the table says.
    EXPECT_FALSE(isComingSoon(AppSection::inbox, &read));
    EXPECT_FALSE(isComingSoon(AppSection::settings, &read));
}

TEST(SectionGateTest, TheGitHubRowKeepsLongNamesToThirtyCharacters)
{
    // The ending " on GitHub" takes 10 of the 30 characters, which leaves 20 for the name.
    EXPECT_EQ(gitHubRowLabel(QStringLiteral("app")), QStringLiteral("app on GitHub"));
    // 21 characters with " on GitHub" make exactly 30: kept whole.
    EXPECT_EQ(gitHubRowLabel(QStringLiteral("abcdefghijklmnopqrst")), QStringLiteral("abcdefghijklmnopqrst on GitHub"));
    // These 25 characters are 5 too many. The name keeps its first 17 and last 2 around a
    // one-character ellipsis, which makes 20, or 30 with the ending.
    const QString label = gitHubRowLabel(QStringLiteral("a-repository-named-long-x"));
    EXPECT_EQ(label, QStringLiteral("a-repository-name…-x on GitHub"));
    EXPECT_EQ(label.size(), 30);
}

TEST(SectionGateTest, TaglinesNameWhatTheHeldBackSectionWillDo)
{
    EXPECT_EQ(comingSoonTagline(AppSection::code), QStringLiteral("Files, commits, releases and Actions."));
    EXPECT_EQ(
        comingSoonTagline(AppSection::missions), QStringLiteral("Hand a task to a coding agent on this computer."));
    // The inbox is never held back, so it has no tagline.
    EXPECT_TRUE(comingSoonTagline(AppSection::inbox).isEmpty());
}

} // namespace section_gate_test
} // namespace
