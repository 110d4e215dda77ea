#pragma once

#include "platform/managed_defaults.h"
#include "support/write_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Puts the organisation's keys in the machine's policy file (the tests' own
// system configuration folder); no keys removes the file.
inline void setManagedPolicy(const QJsonObject& keys)
{
    const QString path = ManagedDefaults::systemFilePath();
    if (keys.isEmpty())
        QFile::remove(path);
    else
        writeFile(path, QJsonDocument(keys).toJson());
}
