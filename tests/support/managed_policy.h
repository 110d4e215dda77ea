#pragma once

#include "platform/managed_defaults.h"
#include "support/write_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Puts the organisation's keys in the policy file that the application
// reads, in a folder of the test home instead of the machine's; no keys
// removes the file.
inline void setManagedPolicy(const QJsonObject& keys)
{
    ManagedDefaults::readSystemFrom(QDir::homePath() + QStringLiteral("/managed-policy"));
    const QString path = ManagedDefaults::systemFilePath();
    if (keys.isEmpty())
        QFile::remove(path);
    else
        writeFile(path, QJsonDocument(keys).toJson());
}
