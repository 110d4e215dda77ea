#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Trash {

namespace {

// A "files" folder of a trash: the home Trash, or a volume's ".Trash-<uid>"
// or ".Trash/<uid>".
bool inATrash(const QString& pathInTrash)
{
    const QDir files = QFileInfo(pathInTrash).absoluteDir();
    if (files.dirName() != u"files")
        return false;
    QDir root = files;
    if (!root.cdUp())
        return false;
    const QString home =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (root.canonicalPath() == QFileInfo(home).canonicalFilePath())
        return true;
    static const QRegularExpression volume(QStringLiteral("^\\.Trash-\\d+$"));
    if (volume.match(root.dirName()).hasMatch())
        return true;
    QDir shared = root;
    return shared.cdUp() && shared.dirName() == u".Trash";
}

}

bool moveToTrash(const QString& path)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return false;
    if (pathInTrash.isEmpty() || inATrash(pathInTrash))
        return true;
    // When it can't make the home Trash, Qt moves the item into "files" of the
    // working folder and reports success: the item goes back where it was.
    const QFileInfo moved(pathInTrash);
    const QString folder = moved.absoluteDir().absolutePath();
    QDir().rename(pathInTrash, path);
    const QString info = QFileInfo(folder).absolutePath() + QStringLiteral("/info");
    QFile::remove(info + u'/' + moved.fileName() + QStringLiteral(".trashinfo"));
    QDir().rmdir(folder);
    QDir().rmdir(info);
    return false;
}

}
