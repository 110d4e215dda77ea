/*
 * Completes a search with the qualifiers it lacks: "label:x" becomes "is:pr is:open label:x
 * archived:false", followed by the terms.
 */
#include "batches/batch_query.h"

QString normalizeBatchQuery(const QString& query, const QStringList& terms)
{
    QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.contains(QLatin1String("is:pr")))
        words.prepend(QStringLiteral("is:pr"));
    // Index 1 exists even for an empty query, since "is:pr" is in the list by now.
    if (!words.contains(QLatin1String("is:open")) && !words.contains(QLatin1String("is:closed"))
        && !words.contains(QLatin1String("is:merged")))
        words.insert(1, QStringLiteral("is:open"));
    if (std::none_of(words.cbegin(), words.cend(),
            [](const QString& word) { return word.startsWith(QLatin1String("archived:")); }))
        words.append(QStringLiteral("archived:false"));
    words.append(terms);
    return words.join(QLatin1Char(' '));
}
