/*
 * Reads one stored setting, where a value not reading as true differs from no value.
 */
#include "app/quit_policy.h"

#include "platform/defaults.h"

bool quitsAfterLastWindowClosed(const Defaults& defaults)
{
    const QString key = QStringLiteral("menuBarIcon");
    if (defaults.boolValue(key, false))
        return false;
    // False and missing both reach here; only a stored value means quit.
    return defaults.contains(key);
}
