/*
 * Splits at slashes and skips empty pieces, so "/a/b/" passes while "a/b/c" gives none.
 */
#include "pulls/reviews/owner_and_name.h"

#include <QStringList>

std::optional<std::pair<QString, QString>> ownerAndName(const QString& fullName)
{
    const QStringList pieces = fullName.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    return std::pair{pieces[0], pieces[1]};
}
