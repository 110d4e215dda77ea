/*
 * Splits repository paths at slashes and joins them again.
 */
#include "code/crumbs.h"

QStringList crumbPieces(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

// Unclamped, index -2 would give length -1, which mid() reads as everything.
QString crumbFolder(const QStringList& pieces, int index) { return pieces.mid(0, qMax(0, index + 1)).join(u'/'); }

QString parentFolder(const QString& dir)
{
    QStringList pieces = crumbPieces(dir);
    if (!pieces.isEmpty())
        pieces.removeLast();
    return pieces.join(u'/');
}
