#pragma once

#include <functional>

// What starts programs detached for the person (a browser, an editor, a
// terminal): they must outlive runs and the application, so they are never
// made this process's descendants to adopt. While `launch` runs (it starts
// the program and returns once its launcher is gone, as
// QProcess::startDetached and QDesktopServices::openUrl do) this process is no
// subreaper, and the program goes to the session's reaper, not to us. Nothing
// a program says of itself makes it the person's. An orphan of a run that
// falls in that moment also goes there; what links it to its run (group,
// session, marker) still finds it.
//
// Any thread; launches are one at a time.
namespace OwnLaunch {

bool start(const std::function<bool()>& launch);

}
