#pragma once

#include "pulls/timeline/timeline_need.h"
#include "pulls/timeline/timeline_rows.h"

#include <QString>

// What a screen reader reads for a row of the conversation: a message by its
// author and text (a folded bot run by its authors and size); a need by who
// wants what, and its gist. `me` is the signed-in login.
QString timelineRowText(const TimelineRow& row, const QString& me);
QString timelineNeedText(const TimelineNeed& need);
