#include "manual_clock.h"
#include "model/app_model.h"
#include "model/section_gate.h"

#include <gtest/gtest.h>

namespace {

class SectionGateTest : public ::testing::Test {
protected:
    ~SectionGateTest() override { setSectionSwitches(std::nullopt); }

    // Switches that were read (or not) and turn off exactly `off`.
    void install(bool hasRead, QStringList off)
    {
        setSectionSwitches(SectionSwitches {
            .hasRead = [hasRead] { return hasRead; },
            .isKeyOff = [off](const QString& key) { return off.contains(key); },
        });
    }

    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
};

TEST_F(SectionGateTest, WithoutSwitchesEverySectionIsOpen)
{
    for (AppSection section : allAppSections()) {
        EXPECT_FALSE(isComingSoon(section)) << rawValue(section).toStdString();
        EXPECT_TRUE(model.ensureSectionAvailable(section));
    }
    EXPECT_FALSE(model.toast());
}

TEST_F(SectionGateTest, UnreadSwitchesHoldBackTheThreeGatedSections)
{
    install(false, {});
    EXPECT_FALSE(isComingSoon(AppSection::inbox));
    EXPECT_TRUE(isComingSoon(AppSection::missions));
    EXPECT_TRUE(isComingSoon(AppSection::code));
    EXPECT_TRUE(isComingSoon(AppSection::changes));
    EXPECT_FALSE(isComingSoon(AppSection::settings));
}

TEST_F(SectionGateTest, ReadSwitchesHoldBackOnlyTheSectionsSwitchedOff)
{
    install(true, {QStringLiteral("soon-code"), QStringLiteral("soon-inbox"), QStringLiteral("soon-settings")});
    EXPECT_TRUE(isComingSoon(AppSection::code));
    EXPECT_FALSE(isComingSoon(AppSection::missions));
    EXPECT_FALSE(isComingSoon(AppSection::changes));
    // The inbox and the settings are never held back, whatever the table says.
    EXPECT_FALSE(isComingSoon(AppSection::inbox));
    EXPECT_FALSE(isComingSoon(AppSection::settings));
}

TEST_F(SectionGateTest, RefusesAHeldBackSectionWithItsToast)
{
    install(false, {});
    const QList<std::pair<AppSection, const char*>> texts {{AppSection::missions, "Missions are coming soon."},
        {AppSection::code, "Code is coming soon."}, {AppSection::changes, "Changes is coming soon."}};
    for (const auto& [section, text] : texts) {
        EXPECT_FALSE(model.ensureSectionAvailable(section));
        EXPECT_EQ(model.toast(), QString::fromLatin1(text));
        EXPECT_FALSE(model.toastUndo());
    }
    model.dismissToast();
    EXPECT_TRUE(model.ensureSectionAvailable(AppSection::inbox));
    EXPECT_TRUE(model.ensureSectionAvailable(AppSection::settings));
    EXPECT_FALSE(model.toast());
}

}
