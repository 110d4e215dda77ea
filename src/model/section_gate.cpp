/*
 * Decides whether a section is held back and supplies the words shown in its place. isComingSoon
 * holds back a section only when isGated names it and switches were handed in. The two text
 * functions choose by section alone and never ask the gate, so a caller checks isComingSoon first.
 */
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

QString comingSoonTagline(AppSection section)
{
    switch (section) {
    case AppSection::missions:
        return QStringLiteral("Hand a task to a coding agent on this computer.");
    case AppSection::code:
        return QStringLiteral("Files, commits, releases and Actions.");
    case AppSection::changes:
        return QStringLiteral("Your working copy, ready to commit.");
    default:
        return {};
    }
}

QString gitHubRowLabel(const QString& name)
{
    const QString label = name + QStringLiteral(" on GitHub");
    if (label.size() <= 30)
        return label;
    // The cut label is 17 + 1 + 12 = 30 characters. " on GitHub" takes 10 of the last 12, so the
    // name's final two characters survive; names up to 20 characters stay whole.
    return label.left(17) + QStringLiteral("…") + label.right(12);
}
