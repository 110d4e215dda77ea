#include "process/git_environment.h"

#include <algorithm>
#include <limits>

namespace {

// Digits only: no sign, no spaces. Anything else, or a count so large that the
// next one would not fit, is no count at all.
int configCount(const QString& text)
{
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const int count = digitsOnly ? text.toInt(&ok) : 0;
    return ok && count < std::numeric_limits<int>::max() ? count : 0;
}

}

Shell::Environment gitEnvironment(Shell::Environment environment)
{
    const int n = configCount(environment.value(QStringLiteral("GIT_CONFIG_COUNT")));
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_%1").arg(n), QStringLiteral("core.hooksPath"));
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(n), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(n + 1));
    return environment;
}
