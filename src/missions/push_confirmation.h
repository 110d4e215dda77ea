#pragma once

#include "model/confirm_request.h"

#include <functional>
#include <variant>

class MissionFace;

// What the push of a mission's work asks before anything leaves this
// computer: the card naming the files it commits, those left out because
// their names look like secrets, a secret-looking line among the kept ones,
// and where the work goes; or the toast that says nothing can be pushed:
// "No changes to push." when nothing changed at all, the secret-looking
// files named when only they changed. `push` runs once confirmed. After a
// push the secret check held back, the card names the first held hit and
// confirming releases it for the mission before `push` runs. GUI thread.
struct PushRefusal {
    QString toast;
};
std::variant<ConfirmRequest, PushRefusal> pushConfirmation(MissionFace& mission, std::function<void()> push);
