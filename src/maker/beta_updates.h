#pragma once

#include <QString>

#include <optional>

class Defaults;
class ManagedDefaults;

// The person's own choice of beta updates ("updates.beta"); none while they
// made none.
std::optional<bool> betaUpdatesChoice(const Defaults& defaults);

// Whether the beta channel counts: never while the organisation's
// "AllowBetaUpdates" is false, else the person's choice, else whether the
// running version is itself a beta. An organisation's true only permits.
bool allowsBetaUpdates(const Defaults& defaults, const ManagedDefaults& managed, const QString& running);
