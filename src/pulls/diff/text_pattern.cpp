/*
 * Compiles a pattern at its first use in a thread and finds it by pointer afterwards, so threads
 * share no cache.
 */
#include "pulls/diff/text_pattern.h"

#include <QHash>

const QRegularExpression& textPattern(const char* source)
{
    static thread_local QHash<const char*, QRegularExpression> compiled;
    auto it = compiled.find(source);
    if (it == compiled.end())
        it = compiled.insert(
            source, QRegularExpression(QString::fromUtf8(source), QRegularExpression::UseUnicodePropertiesOption));
    return *it;
}
