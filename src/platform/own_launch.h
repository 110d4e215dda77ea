#pragma once

#include <QString>

// What marks the programs this application starts detached for the person (a
// browser, an editor, a terminal): they carry a variable naming this process,
// inherited from its own environment (the short commands of ProcessGroup::run
// get it too), which a ChildProcess run never has. The subreaper adopts such a
// program once its launcher exits, and leaves it running when a run ends or
// the application quits.
namespace OwnLaunch {

// "QUILLMORE_APP"
QString variable();
// This process's id, its value.
QString value();
// "QUILLMORE_APP=<value>"
QString entry();
// Puts the variable into this process's environment. Call it once before
// any other thread runs.
void markEnvironment();

}
