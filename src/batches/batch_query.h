#pragma once

#include <QString>
#include <QStringList>

// The GitHub search of a batch's pull requests: `query` split at spaces,
// with "is:pr", "is:open" and "archived:false" put in where the person
// named none of their kind, then `terms`. Pure; any thread.
QString normalizeBatchQuery(const QString& query, const QStringList& terms);
