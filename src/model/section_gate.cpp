#include "model/section_gate.h"

#include "model/app_model.h"

namespace {

std::optional<SectionSwitches>& installedSwitches()
{
    static std::optional<SectionSwitches> switches;
    return switches;
}

bool isGated(AppSection section)
{
    return section == AppSection::missions || section == AppSection::code || section == AppSection::changes;
}

// The refusal toast: "Missions are coming soon.", "Code is coming soon.",
// "Changes is coming soon.".
QString comingSoonText(AppSection section)
{
    switch (section) {
    case AppSection::missions:
        return QStringLiteral("Missions are coming soon.");
    case AppSection::code:
        return QStringLiteral("Code is coming soon.");
    default:
        return QStringLiteral("Changes is coming soon.");
    }
}

} // namespace

void setSectionSwitches(std::optional<SectionSwitches> switches) { installedSwitches() = std::move(switches); }

bool isComingSoon(AppSection section)
{
    if (!isGated(section))
        return false;
    const std::optional<SectionSwitches>& switches = installedSwitches();
    if (!switches)
        return false;
    if (!switches->hasRead || !switches->hasRead())
        return true;
    return switches->isKeyOff && switches->isKeyOff(QStringLiteral("soon-") + rawValue(section));
}

bool AppModel::ensureSectionAvailable(AppSection section)
{
    if (!isComingSoon(section))
        return true;
    toast(comingSoonText(section));
    return false;
}
