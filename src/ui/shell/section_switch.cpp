/*
 * Applies a section change in a fixed order: the mission selection first, then the section, then
 * the welcome flag.
 */
#include "ui/shell/section_switch.h"

#include "missions/mission_list.h"
#include "model/navigation.h"

void showSection(AppSection section, Navigation& navigation, MissionList& missions)
{
    if (section == AppSection::missions && navigation.isComingSoon(AppSection::missions))
        missions.setSelectedMission(std::nullopt);
    navigation.setSection(section);
    navigation.setShowWelcome(false);
}
