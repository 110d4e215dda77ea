#include "platform/trash.h"

#include <QFile>

namespace Trash {

bool moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}

}
