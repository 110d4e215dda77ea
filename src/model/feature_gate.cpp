/*
 * Decides whether a switchable action may run by asking two sources in a fixed order, the
 * organisation's policy and then the remote switches. switchKey gives the text a switch is looked
 * up by, and title the words a refusal is built from. The gate keeps no answers, so a change in
 * either source counts from the next call.
 */
#include "model/feature_gate.h"

#include "model/confirm_request.h"
#include "model/overlays.h"
#include "model/section_gate.h"
#include "model/showcase.h"
#include "platform/managed_defaults.h"

#include <memory>

QString switchKey(Feature feature)
{
    switch (feature) {
    case Feature::merge:
        return QStringLiteral("merge");
    case Feature::conflicts:
        return QStringLiteral("conflicts");
    case Feature::release:
        return QStringLiteral("release");
    case Feature::security:
        return QStringLiteral("security");
    case Feature::missions:
        return QStringLiteral("missions");
    case Feature::autoReview:
        // Falls out to the return below, so every path gives a key; with no default label, a
        // compiler can warn when a new feature has no case.
        break;
    }
    return QStringLiteral("autoReview");
}

QString title(Feature feature)
{
    switch (feature) {
    case Feature::merge:
        return QStringLiteral("Merging");
    case Feature::conflicts:
        return QStringLiteral("Resolving conflicts");
    case Feature::release:
        return QStringLiteral("Publishing releases");
    case Feature::security:
        return QStringLiteral("Dismissing security alerts");
    case Feature::missions:
        return QStringLiteral("Running missions");
    case Feature::autoReview:
        break;
    }
    return QStringLiteral("Drafting reviews for you");
}

bool missionsManagedOff() { return ManagedDefaults::system().disablesMissions(); }

FeatureGate::FeatureGate(Overlays& overlays, const ManagedDefaults* managed)
    : m_overlays(overlays)
    , m_managed(managed)
{
}

bool FeatureGate::allows(Feature feature, const std::optional<QString>& webAddress) const
{
    // The machine's file is asked each time: a policy can arrive while the application runs.
    const ManagedDefaults& managed = m_managed ? *m_managed : ManagedDefaults::system();
    // Comes before the switches are looked at, so the policy refuses even when none are set.
    if (feature == Feature::missions && managed.disablesMissions()) {
        m_overlays.showToast(QStringLiteral("Your organization turned off missions in Quillmore."));
        return false;
    }
    if (!m_switches || !m_switches->isKeyOff(switchKey(feature)))
        return true;
    const std::optional<QString> note = m_switches->note(switchKey(feature));
    if (webAddress) {
        auto card = std::make_shared<ConfirmRequest>();
        card->title = title(feature) + QStringLiteral(" is turned off for now");
        card->message = note.value_or(QStringLiteral("We turned it off while we fix a problem."))
            + QStringLiteral(" It comes back by itself, with an update if one is needed. You can do it on GitHub in "
                             "the meantime.");
        card->confirm = QStringLiteral("open on GitHub");
        // The address is copied because the card runs this after allows() has returned. Confirming
        // only opens the page: the caller already has its false, and the feature does not run.
        card->action = [address = *webAddress] { openExternal(address); };
        m_overlays.setConfirm(card);
        return false;
    }
    m_overlays.showToast(
        note.value_or(title(feature) + QStringLiteral(" is turned off for now, while we fix a problem.")));
    return false;
}

// Leaves the organisation's policy out: missions turned off only there give false here, while
// allows() refuses them.
bool FeatureGate::isOff(Feature feature) const { return m_switches && m_switches->isKeyOff(switchKey(feature)); }
