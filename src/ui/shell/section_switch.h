#pragma once

#include "model/app_section.h"

class MissionList;
class Navigation;

// Shows `section` (its coming-soon screen when it is held back) and leaves the
// welcome screen; a Missions section that is held back first drops the
// selected mission. What the section tabs and the menus do. GUI thread.
void showSection(AppSection section, Navigation& navigation, MissionList& missions);
