/*
 * Builds a settings store over a real application model, with the desktop's hooks replaced by
 * plain fields a test can set and read. Stored settings are cleared first, then the model is made,
 * and makeStore() wires the store to both. Tests change a field or call manage() or
 * holdMissionsBack(), then look at the result through item() and ids().
 */
#pragma once

#include "agents/agent_installer.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/section_gate.h"
#include "platform/defaults.h"
#include "platform/login_item.h"
#include "platform/managed_defaults.h"
#include "settings/settings_store.h"
#include "support/manual_clock.h"
#include "support/write_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Clears every stored setting before the model reads them back.
struct EmptySettings {
    EmptySettings()
    {
        // Removes the keys one by one from the shared Defaults, so whatever an earlier test stored
        // there is gone too.
        for (const QString& key : Defaults::shared().keys())
            Defaults::shared().remove(key);
    }
};

// Holds missions back as coming soon while `on`.
struct MissionsSoon final : SectionSwitches {
    bool on = true;
    bool hasRead() const override { return true; }
    // Only this one key is ever off, and only while `on`; other sections stay as they are.
    bool isKeyOff(const QString& key) const override { return on && key == QLatin1String("soon-missions"); }
    std::optional<QString> note(const QString&) const override { return std::nullopt; }
};

// A model without network or agents, a login item in a folder of its own,
// an organisation's file of the test's choosing and the settings store over
// them.
struct SettingsModel {
    // Members are built in the order they are declared, so this has to stay above the model, which
    // would otherwise read old settings.
    EmptySettings empty;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    QTemporaryDir folder;
    ManagedDefaults managed;
    // Takes its path from `folder`, which therefore has to be declared before it.
    LoginItem loginItem{folder.path() + QStringLiteral("/autostart"), QStringLiteral("/opt/quillmore/quillmore")};
    MissionsSoon soon;
    int textSize = 1;
    bool canNotify = true;
    int desktopSearchChanges = 0;
    QList<ShortcutRow> shortcuts{{QStringLiteral("Ctrl+K"), QStringLiteral("search"), QStringLiteral("Everywhere")},
        {QStringLiteral("Ctrl+R"), QStringLiteral("refresh")},
        {QStringLiteral("1 – 6"), QStringLiteral("pick an area"), QStringLiteral("Settings")}};
    AgentInstaller* installer = &AgentInstaller::shared();
    // Declared last so that it is destroyed first, while the objects its services refer to still
    // exist.
    std::unique_ptr<SettingsStore> store;

    SettingsModel() { makeStore(); }

    // The organisation's keys as JSON, read into a new store.
    void manage(const QJsonObject& keys)
    {
        const QString path = folder.path() + QStringLiteral("/managed.json");
        writeFile(path, QJsonDocument(keys).toJson());
        // Assigned in place, as the services hold a reference to this member. The store is
        // replaced afterwards, so pointers a test kept into the old one no longer hold.
        managed = ManagedDefaults(path);
        makeStore();
    }

    void holdMissionsBack(bool on)
    {
        soon.on = on;
        // The navigation is given the address of `soon`, or null to take the switches away again.
        model.navigation().setSectionSwitches(on ? &soon : nullptr);
    }

    // The services without any of the desktop's or the kit's hooks.
    SettingsServices bareServices(LoginItem& login, Defaults& defaults = Defaults::shared())
    {
        return SettingsServices{.defaults = defaults,
            .managed = managed,
            .session = model.session(),
            .repositories = model.repositories(),
            .navigation = model.navigation(),
            .overlays = model.overlays(),
            .missions = model.missions(),
            .composer = model.composer(),
            .draftsForYou = model.draftsForYou(),
            .replies = model.savedReplies(),
            .installer = *installer,
            .loginItem = login};
    }

    void makeStore()
    {
        // The hooks capture `this`, so the fixture has to stay at one address as long as the store
        // lives. A text size the store sets lands in `textSize` and is what it reads back next.
        SettingsServices services = bareServices(loginItem);
        services.textSize = [this] { return textSize; };
        services.setTextSize = [this](int level) { textSize = level; };
        services.shortcutRows = [this](bool) { return shortcuts; };
        services.notificationsAvailable = [this] { return canNotify; };
        services.hotKeyChanged = [] {};
        services.desktopSearchChanged = [this] { ++desktopSearchChanges; };
        store = std::make_unique<SettingsStore>(std::move(services));
    }

    std::optional<SettingItem> item(const QString& id)
    {
        // The items are built anew for each call, so the answer reflects the state at that moment;
        // an unknown id gives nullopt.
        for (const SettingItem& entry : store->buildItems()) {
            if (entry.id == id)
                return entry;
        }
        return std::nullopt;
    }

    QStringList ids(SettingsPane pane)
    {
        QStringList found;
        for (const SettingItem& entry : store->buildItems()) {
            if (entry.pane == pane)
                found.append(entry.id);
        }
        return found;
    }
};
