#pragma once

#include <QString>

struct CheckFailure;
struct Conversation;

// The brief of a mission that fixes the failing check `checkName` of the pull
// request `item`: the opening sentence, then, each only when it applies, the
// failed step, the errors (annotations of level "failure" outside the
// workflow file's folder ".github", as "- path:line: message") and the log in
// a code fence. Nothing is shortened. The fence is longer than every run of
// backticks in the log, so no log line can close it. Pure; any thread.
QString fixItBrief(const QString& checkName, const CheckFailure& failure, const Conversation& item);
