#include "model/section_gate.h"

namespace {

bool isGated(AppSection section)
{
    return section == AppSection::missions || section == AppSection::code || section == AppSection::changes;
}

} // namespace

bool isComingSoon(AppSection section, const SectionSwitches* switches)
{
    if (!isGated(section) || !switches)
        return false;
    if (!switches->hasRead())
        return true;
    return switches->isKeyOff(QStringLiteral("soon-") + rawValue(section));
}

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
