/*
 * Keeps a capped list of hidden pushes in the defaults; each store reads the whole list, extends
 * it and writes it back.
 */
#include "compose/dismissed_pushes.h"

#include "platform/defaults.h"

namespace {

const QString storeKey = QStringLiteral("dismissedPushes");
constexpr qsizetype kept = 200;

}

QString dismissalKey(const QString& fullName, const QString& branch, const QString& sha)
{
    return fullName + u'#' + branch + u'@' + sha;
}

QStringList dismissedPushes(const Defaults& defaults) { return defaults.stringList(storeKey).value_or(QStringList{}); }

void storeDismissal(Defaults& defaults, const QString& key)
{
    QStringList keys = dismissedPushes(defaults);
    keys.append(key);
    // With 201 keys, mid(1) drops the one oldest; a repeated key takes up a place too.
    if (keys.size() > kept)
        keys = keys.mid(keys.size() - kept);
    defaults.set(storeKey, QJsonArray::fromStringList(keys));
}
