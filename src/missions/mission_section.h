#pragma once

class MissionFace;

// Where a mission stands for the person: 0 waiting on them (its plan is
// ready), 1 running (preparing or running), 2 to review (failed, or done with
// changes not yet in an up-to-date pull request), 3 done (stopped,
// published, finished without changes, or its pull request up to date).
int missionSection(const MissionFace& mission);
