#pragma once

#include "markdown/image_loader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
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

// Pictures in flight are written to the instance's own folder, never the
// shared temporary folder: while the object lives that "folder" is a plain
// file, in which nothing can be made, so a picture that went there would fail
// to load.
class ClosedSharedTemporaryFolder {
public:
    ClosedSharedTemporaryFolder()
        : m_old(qgetenv("TMPDIR"))
    {
        const QString file = m_folder.filePath(QStringLiteral("not-a-folder"));
        QFile(file).open(QIODevice::WriteOnly);
        qputenv("TMPDIR", file.toLocal8Bit());
    }
    ~ClosedSharedTemporaryFolder()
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
