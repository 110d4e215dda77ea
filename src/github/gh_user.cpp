/*
 * Tells bot accounts from others.
 */
#include "github/gh_user.h"

bool isBotAccount(const QString& login, const std::optional<QString>& type)
{
    // Even an empty type is decided here, leaving the login unread.
    if (type)
        return *type == QLatin1String("Bot");
    return login.endsWith(QLatin1String("[bot]")) || login == QLatin1String("github-actions")
        || login == QLatin1String("Copilot");
}
