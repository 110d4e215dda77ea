#pragma once

#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "maker/updates.h"
#include "support/manual_clock.h"
#include "support/write_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The updater's surroundings in a folder of their own: the person's settings,
// the organisation's keys and a clock that moves only when told.
struct UpdatesPlace {
    QTemporaryDir folder;
    ManagedDefaults managed;
    std::unique_ptr<Defaults> defaults = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
    ManualClock clock;

    void manage(const QJsonObject& keys)
    {
        const QString path = folder.filePath(QStringLiteral("managed.json"));
        writeFile(path, QJsonDocument(keys).toJson());
        managed = ManagedDefaults(path);
    }

    std::unique_ptr<Updates> make(std::optional<QUrl> feed, const QString& running = QStringLiteral("0.5.1"),
        std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return std::make_unique<Updates>(
            clock, *defaults, managed, Updates::Setup{.feed = std::move(feed), .running = running, .timeout = timeout});
    }
};
