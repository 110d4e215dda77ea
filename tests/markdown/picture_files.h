#pragma once

#include "markdown/image_loader.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

// The picture loader's temporary files, for checks that none stays behind.
inline QStringList temporaryFiles()
{
    const QFileInfo pattern(ImageLoader::temporaryPattern());
    return QDir(pattern.path())
        .entryList(
            {pattern.fileName().replace(QStringLiteral("XXXXXX"), QStringLiteral("*"))}, QDir::Files | QDir::Hidden);
}

// Pictures in flight are written to the temporary folder: each test gets one
// of its own, so tests running side by side never see each other's files.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
        : m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", m_folder.path().toLocal8Bit());
    }
    ~PrivateTemporaryFolder()
    {
        if (m_old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }

private:
    QByteArray m_old;
    QTemporaryDir m_folder;
};
