/*
 * Decides whether beta updates apply, asking the managed setting first, then the stored choice,
 * then the running version's text.
 */
#include "maker/beta_updates.h"

#include "platform/defaults.h"
#include "platform/managed_defaults.h"

namespace {

const QString choiceKey = QStringLiteral("updates.beta");

}

std::optional<bool> betaUpdatesChoice(const Defaults& defaults)
{
    const QJsonValue value = defaults.value(choiceKey);
    // A stored number counts as a choice too; a missing value or a text does not.
    if (!value.isBool() && !value.isDouble())
        return std::nullopt;
    return defaults.boolValue(choiceKey);
}

bool allowsBetaUpdates(const Defaults& defaults, const ManagedDefaults& managed, const QString& running)
{
    if (managed.allowBetaUpdates() == false)
        return false;
    return betaUpdatesChoice(defaults).value_or(running.contains(QStringLiteral("-beta")));
}
