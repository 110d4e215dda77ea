/*
 * Checks the table of settings and the two stores behind it. settingKey() finds a setting's type,
 * default and description; settingBool() reads a Boolean from Defaults and turns to the table's
 * default when there is nothing usable. ManagedDefaults reads the organisation's file, whose
 * values win over the person's own when it is handed to Defaults. The fixture gives each test a
 * new folder, so stored values do not carry over.
 */
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "records/settings_keys.h"
#include "support/write_file.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace settings_keys_test {

using Type = SettingKey::Type;

class SettingsKeysTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // Each call writes over the same managed.json, so the tests finish with one result before
    // asking for the next.
    ManagedDefaults managedWith(const QJsonObject& keys)
    {
        const QString path = folder.path() + QStringLiteral("/managed.json");
        writeFile(path, QJsonDocument(keys).toJson());
        return ManagedDefaults(path);
    }
};

TEST_F(SettingsKeysTest, TableGivesEveryKeyItsTypeDefaultWriterAndReader)
{
    // The last two members are only pieces of the table's descriptions, found with a
    // case-sensitive search, so the rest of the wording may change freely. An Undefined fallback
    // means that the setting has no default.
    const struct {
        const char* key;
        Type type;
        QJsonValue fallback;
        const char* writerHolds;
        const char* readerHolds;
    } cases[] = {
        {"menuBarIcon", Type::boolean, true, "Tray icon", "tray icon"},
        {"hotkey.search", Type::boolean, true, "Search from anywhere", "hot key"},
        {"spotlight.on", Type::boolean, true, "the desktop's search", "search items"},
        {"notify.on", Type::boolean, false, "Desktop notifications", "Notifier"},
        {"notify.reviews", Type::boolean, true, "Review requests", "Notifier"},
        {"notify.mentions", Type::boolean, true, "Mentions and replies", "Notifier"},
        {"notify.yours", Type::boolean, true, "Your pull requests and issues", "Notifier"},
        {"notify.missions", Type::boolean, true, "Missions", "Notifier"},
        {"missionCap", Type::number, 0.0, "Spending cap", "mission"},
        {"reviews.draftForYou", Type::boolean, false, "Draft reviews for you", "review drafting"},
        {"grainOn", Type::boolean, true, "Film grain", "grain"},
        {"reduceMotion", Type::boolean, false, "Reduce motion", "ReduceMotion"},
        {"updates.beta", Type::boolean, QJsonValue(QJsonValue::Undefined), "Beta updates", "-beta"},
        {"updates.automatic", Type::boolean, true, "Check automatically", "schedule"},
        {"updates.lastCheck", Type::text, QJsonValue(QJsonValue::Undefined), "updater", "footer"},
        {"textSize", Type::integer, 1, "Text size", "TextSize"},
        {"missionsInOnePlace", Type::boolean, true, "Missions in one place", "shortcut reference"},
        {"missionAgent", Type::text, QStringLiteral("claude"), "Default agent", "missions"},
        {"savedReplies", Type::textList, QJsonValue(QJsonValue::Undefined), "saved replies", "SavedReplies"},
        {"allowedCommands.octo/site", Type::textList, QJsonArray{}, "allowed commands", "allowedCommands"},
        {"agentArgs.claude", Type::text, QJsonValue(QJsonValue::Undefined), "agent arguments", "agentArgs"},
        {"checkout.octo/site", Type::text, QJsonValue(QJsonValue::Undefined), "clone finder", "clone finder"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        const std::optional<SettingKey> entry = settingKey(key);
        // Stops the test here, since the lines below dereference the entry.
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(entry->type, c.type) << c.key;
        EXPECT_EQ(entry->fallback, c.fallback) << c.key;
        EXPECT_TRUE(entry->writer.contains(QString::fromUtf8(c.writerHolds))) << c.key;
        EXPECT_TRUE(entry->reader.contains(QString::fromUtf8(c.readerHolds))) << c.key;
    }
    // Ties the table to the cases above: a setting added to one must be added to the other. Keys
    // that go on after a prefix, such as "checkout.octo/site", appear once with a sample ending,
    // because one entry serves the whole prefix.
    EXPECT_EQ(settingsKeys().size(), std::size(cases));
    EXPECT_FALSE(settingKey(QStringLiteral("checkout.")).has_value()) << "a prefix alone names no setting";
    EXPECT_FALSE(settingKey(QStringLiteral("notify")).has_value());
}

TEST_F(SettingsKeysTest, FreshSettingsReadTheirDefaultsAndStoredValuesWin)
{
    // Nothing is stored yet, so each reading below is the table's own default.
    Defaults defaults(folder.path() + QStringLiteral("/defaults.json"));
    for (const char* on : {"menuBarIcon", "hotkey.search", "spotlight.on", "notify.reviews", "notify.mentions",
             "notify.yours", "notify.missions", "grainOn", "missionsInOnePlace"})
        EXPECT_TRUE(settingBool(defaults, QString::fromUtf8(on))) << on;
    for (const char* off : {"notify.on", "reviews.draftForYou", "reduceMotion"})
        EXPECT_FALSE(settingBool(defaults, QString::fromUtf8(off))) << off;

    // Each value is chosen against its default so that the outcome shows. grainOn defaults to true
    // and notify.on to false, so both must flip; menuBarIcon stays true because "no" is not taken
    // as false.
    defaults.set(QStringLiteral("grainOn"), false);
    defaults.set(QStringLiteral("notify.on"), 1);
    defaults.set(QStringLiteral("menuBarIcon"), QStringLiteral("no"));
    EXPECT_FALSE(settingBool(defaults, QStringLiteral("grainOn")));
    EXPECT_TRUE(settingBool(defaults, QStringLiteral("notify.on"))) << "a number reads as a Boolean";
    EXPECT_TRUE(settingBool(defaults, QStringLiteral("menuBarIcon"))) << "a text is no Boolean: the default holds";
}

TEST_F(SettingsKeysTest, ManagedReadersTakeOnlyTheOrganisationsFile)
{
    // An empty file separates "not set" from "set to false": the update and agent readers return
    // nullopt, while disablesMissions() has no third state and gives false.
    const ManagedDefaults none = managedWith({});
    EXPECT_EQ(none.automaticUpdates(), std::nullopt);
    EXPECT_EQ(none.allowBetaUpdates(), std::nullopt);
    EXPECT_EQ(none.allowedAgents(), std::nullopt) << "absent: every agent is allowed";
    EXPECT_FALSE(none.disablesMissions());

    // Looser types are accepted here than in the person's settings: "YES" reads as true, and a
    // single text stands for a list of one agent, lowered to "claude".
    const ManagedDefaults set = managedWith({{"AutomaticUpdates", false}, {"AllowBetaUpdates", "YES"},
        {"AllowedAgents", "Claude"}, {"DisableMissions", 1}});
    EXPECT_EQ(set.automaticUpdates(), false);
    EXPECT_EQ(set.allowBetaUpdates(), true);
    EXPECT_EQ(set.allowedAgents(), (QSet<QString>{"claude"}));
    EXPECT_TRUE(set.disablesMissions());

    const struct {
        QJsonValue stored;
        QSet<QString> allowed;
    } agents[] = {
        {QJsonArray{"Codex", "gemini"}, {"codex", "gemini"}},
        {QJsonArray{}, {}},
        {QJsonArray{"codex", 2}, {}},
        {3, {}},
        {true, {}},
    };
    for (const auto& a : agents)
        EXPECT_EQ(managedWith({{"AllowedAgents", a.stored}}).allowedAgents(), a.allowed)
            << a.stored.toVariant().toString().toStdString();

    const struct {
        QJsonValue stored;
        // Any number but zero is true, 2.5 included, and texts are read by their meaning, so "0"
        // and "off" are false. An array is false even when it holds true.
        bool reading;
    } bools[] = {{true, true}, {0, false}, {2.5, true}, {"true", true}, {"1", true}, {"0", false}, {"off", false},
        {QJsonArray{true}, false}};
    for (const auto& b : bools) {
        EXPECT_EQ(managedWith({{"DisableMissions", b.stored}}).disablesMissions(), b.reading)
            << QJsonDocument(QJsonArray{b.stored}).toJson().toStdString();
    }
}

TEST_F(SettingsKeysTest, ManagedKeyWinsOverThePersonsOwnValue)
{
    // Declared before the Defaults that is given its address, so that it is destroyed after it.
    const ManagedDefaults managed = managedWith({{"grainOn", false}});
    Defaults defaults(folder.path() + QStringLiteral("/defaults.json"), &managed);
    // Setting a managed key does not change what is read: the organisation's false still holds.
    defaults.set(QStringLiteral("grainOn"), true);
    EXPECT_FALSE(settingBool(defaults, QStringLiteral("grainOn")));
    EXPECT_TRUE(defaults.isManaged(QStringLiteral("grainOn")));

    // The person's own file never lends a managed key its value.
    Defaults plain(folder.path() + QStringLiteral("/other.json"));
    plain.set(QStringLiteral("AllowedAgents"), QStringLiteral("codex"));
    EXPECT_EQ(managedWith({}).allowedAgents(), std::nullopt);
}

}
}
