#include "model/feature_gate.h"

#include "model/overlays.h"
#include "model/test_section_switches.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"

#include <QJsonValue>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace feature_gate_test {

const QString offKey = QStringLiteral("DisableMissions");
const QString orgToast = QStringLiteral("Your organization turned off missions in Quillmore.");

class FeatureGateTest : public ::testing::Test {
protected:
    FeatureGateTest() { Defaults::shared().remove(offKey); }
    ~FeatureGateTest() override { Defaults::shared().remove(offKey); }

    ManualClock clock;
    Overlays overlays {clock};
    FeatureGate gate {overlays};
};

TEST_F(FeatureGateTest, TheOrganisationsKeyRefusesMissionsBeforeTheRemoteSwitchesSpeak)
{
    TestSectionSwitches remote;
    remote.read = true;
    TestSectionSwitches missionsOff;
    missionsOff.read = true;
    missionsOff.off = {QStringLiteral("missions")};
    struct Case {
        const char* name;
        std::optional<QJsonValue> key;
        const SectionSwitches* switches;
        bool allowed;
        QString toast;
    };
    const Case cases[] = {
        {"key true, remote table empty", QJsonValue(true), &remote, false, orgToast},
        {"key true, no switches read", QJsonValue(true), nullptr, false, orgToast},
        {"key true and switched off remotely: the organisation speaks", QJsonValue(true), &missionsOff, false, orgToast},
        {"key false: the remote switch decides", QJsonValue(false), &missionsOff, false,
         QStringLiteral("Running missions is turned off for now, while we fix a problem.")},
        {"key false, nothing off", QJsonValue(false), &remote, true, QString()},
        {"key absent", std::nullopt, &remote, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key)
            Defaults::shared().set(offKey, *c.key);
        else
            Defaults::shared().remove(offKey);
        gate.setSwitches(c.switches);
        overlays.dismissToast();
        EXPECT_EQ(gate.allows(Feature::missions, std::nullopt), c.allowed);
        EXPECT_EQ(overlays.toast().value_or(QString()), c.toast);
        EXPECT_EQ(missionsManagedOff(), c.key && c.key->toBool());
    }
}

TEST_F(FeatureGateTest, TheOrganisationsKeyLeavesOtherFeaturesAlone)
{
    Defaults::shared().set(offKey, true);
    for (Feature feature : {Feature::merge, Feature::conflicts, Feature::release, Feature::autoReview})
        EXPECT_TRUE(gate.allows(feature, QStringLiteral("https://github.com/octo/site/pull/1")));
    EXPECT_FALSE(overlays.toast().has_value());
    EXPECT_EQ(overlays.confirm(), nullptr);
}

} // namespace feature_gate_test
} // namespace
