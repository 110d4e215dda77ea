#include "model/section_gate.h"

#include "test_section_switches.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace section_gate_test {

TEST(SectionGateTest, WithoutSwitchesNothingIsHeldBack)
{
    for (AppSection section : allAppSections())
        EXPECT_FALSE(isComingSoon(section, nullptr)) << rawValue(section).toStdString();
}

TEST(SectionGateTest, UnreadSwitchesHoldBackTheThreeGatedSections)
{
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
    read.off = {QStringLiteral("soon-code"), QStringLiteral("soon-inbox"), QStringLiteral("soon-settings")};
    EXPECT_TRUE(isComingSoon(AppSection::code, &read));
    EXPECT_FALSE(isComingSoon(AppSection::missions, &read));
    EXPECT_FALSE(isComingSoon(AppSection::changes, &read));
    // The inbox and the settings are never held back, whatever the table says.
    EXPECT_FALSE(isComingSoon(AppSection::inbox, &read));
    EXPECT_FALSE(isComingSoon(AppSection::settings, &read));
}

} // namespace section_gate_test
} // namespace
