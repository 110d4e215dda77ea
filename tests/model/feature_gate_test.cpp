/*
 * Checks who may turn a feature off and what the user is told. A test writes a policy file, builds
 * a gate over it and the overlays, may give it remote switches, and asks allows. The
 * organisation's key is asked first and concerns missions only; the remote switches come after it.
 * A refused mission shows a toast and a refused merge a confirmation, so the tests read both the
 * answer and the overlays.
 */
#include "model/feature_gate.h"

#include "model/confirm_request.h"
#include "model/overlays.h"
#include "support/test_section_switches.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "support/manual_clock.h"
#include "support/write_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace feature_gate_test {

const QString offKey = QStringLiteral("DisableMissions");
const QString orgToast = QStringLiteral("Your organization turned off missions in Quillmore.");

// The organisation's policy file holding `key` with `value`, or nothing.
ManagedDefaults policy(const QTemporaryDir& folder, const std::optional<QJsonValue>& value)
{
    const QString path = folder.filePath(QStringLiteral("managed.json"));
    QJsonObject keys;
    if (value)
        keys.insert(offKey, *value);
    // Without a value the file still exists and holds an empty object, so the case tested is a
    // missing key, not a missing file. Each call overwrites the file of the call before.
    writeFile(path, QJsonDocument(keys).toJson());
    return ManagedDefaults(path);
}

class FeatureGateTest : public ::testing::Test {
protected:
    // The defaults are shared by the whole process, so the key is removed before and after each
    // test; one left behind would reach the next.
    FeatureGateTest() { Defaults::shared().remove(offKey); }
    ~FeatureGateTest() override { Defaults::shared().remove(offKey); }

    QTemporaryDir folder;
    ManualClock clock;
    Overlays overlays{clock};
};

TEST_F(FeatureGateTest, TheOrganisationsKeyRefusesMissionsBeforeTheRemoteSwitchesSpeak)
{
    // Switches that have been read and turn nothing off. The cases with a null pointer stand for
    // having no switches at all.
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
    // The toast shows which source refused. With both against missions the organisation's text has
    // to appear, and with the key false the remote one. A key of false does not overrule a remote
    // switch.
    const Case cases[] = {
        {"key true, remote table empty", QJsonValue(true), &remote, false, orgToast},
        {"key true, no switches read", QJsonValue(true), nullptr, false, orgToast},
        {"key true and switched off remotely: the organisation speaks", QJsonValue(true), &missionsOff, false,
            orgToast},
        {"key false: the remote switch decides", QJsonValue(false), &missionsOff, false,
            QStringLiteral("Running missions is turned off for now, while we fix a problem.")},
        {"key false, nothing off", QJsonValue(false), &remote, true, QString()},
        {"key absent", std::nullopt, &remote, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManagedDefaults managed = policy(folder, c.key);
        // The gate gets the address of the policy object, which is declared first and so outlives
        // it in each round.
        FeatureGate gate(overlays, &managed);
        gate.setSwitches(c.switches);
        // Removes the toast of the case before, so an allowed case can check that none was shown.
        overlays.dismissToast();
        EXPECT_EQ(gate.allows(Feature::missions, std::nullopt), c.allowed);
        EXPECT_EQ(overlays.toast().value_or(QString()), c.toast);
    }
}

TEST_F(FeatureGateTest, ThePersonsOwnSettingsNeverTurnMissionsOff)
{
    // The same key name, but in the person's own defaults, where it must have no effect on the
    // gate.
    Defaults::shared().set(offKey, true);
    const ManagedDefaults managed = policy(folder, std::nullopt);
    FeatureGate gate(overlays, &managed);
    EXPECT_TRUE(gate.allows(Feature::missions, std::nullopt));
    EXPECT_FALSE(missionsManagedOff());
}

TEST_F(FeatureGateTest, TheOrganisationsKeyLeavesOtherFeaturesAlone)
{
    const ManagedDefaults managed = policy(folder, QJsonValue(true));
    FeatureGate gate(overlays, &managed);
    for (Feature feature : {Feature::merge, Feature::conflicts, Feature::release, Feature::autoReview})
        EXPECT_TRUE(gate.allows(feature, QStringLiteral("https://github.com/octo/site/pull/1")));
    // An allowed feature must leave no message behind, neither a toast nor a confirmation.
    EXPECT_FALSE(overlays.toast().has_value());
    EXPECT_EQ(overlays.confirm(), nullptr);
}

TEST_F(FeatureGateTest, ARefusalSaysTheMakersNoteWhenThereIsOne)
{
    const ManagedDefaults managed = policy(folder, std::nullopt);
    FeatureGate gate(overlays, &managed);
    TestSectionSwitches remote;
    remote.read = true;
    remote.off = {QStringLiteral("merge"), QStringLiteral("missions")};
    gate.setSwitches(&remote);
    const QString address = QStringLiteral("https://github.com/octo/site/pull/1");
    // Follows the reason in the merge confirmation, whether that is the standard sentence or a
    // note.
    const QString rest = QStringLiteral(
        " It comes back by itself, with an update if one is needed. You can do it on GitHub in the meantime.");

    EXPECT_FALSE(gate.allows(Feature::merge, address));
    ASSERT_NE(overlays.confirm(), nullptr);
    EXPECT_EQ(overlays.confirm()->title, QStringLiteral("Merging is turned off for now"));
    EXPECT_EQ(overlays.confirm()->message, QStringLiteral("We turned it off while we fix a problem.") + rest);
    EXPECT_EQ(overlays.confirm()->confirm, QStringLiteral("open on GitHub"));
    EXPECT_FALSE(overlays.confirm()->destructive);

    // The notes are added after the switches were handed over, and the next question already uses
    // them: the gate keeps the pointer and reads the current values. The switches must therefore
    // live as long as the gate uses them.
    remote.notes = {{QStringLiteral("merge"), QStringLiteral("Merges fail on GitHub's side.")},
        {QStringLiteral("missions"), QStringLiteral("Agents are paused.")}};
    // Takes away the first confirmation, so the one read next must come from the second refusal.
    overlays.setConfirm(nullptr);
    EXPECT_FALSE(gate.allows(Feature::merge, address));
    ASSERT_NE(overlays.confirm(), nullptr);
    EXPECT_EQ(overlays.confirm()->message, QStringLiteral("Merges fail on GitHub's side.") + rest);

    EXPECT_FALSE(gate.allows(Feature::missions, std::nullopt));
    EXPECT_EQ(overlays.toast(), QStringLiteral("Agents are paused.")) << "the note alone in a toast";
    // Release is not among the switched-off names, so the gate allows it even though other
    // features are off.
    EXPECT_TRUE(gate.allows(Feature::release, std::nullopt));
}

} // namespace feature_gate_test
} // namespace
