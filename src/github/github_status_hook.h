#pragma once

#include <functional>

// The GitHub client's way to tell the status watcher that GitHub itself may be
// in trouble (a transport failure other than a caller's cancellation, or a reply
// with status 500 or more). The watcher installs its check once; the client only
// pokes.
namespace GitHubStatusHook {

// Installs the check, replacing any earlier one; an empty function removes it.
// Any thread.
void set(std::function<void()> check);

// Queues one call of the installed check onto the GUI thread and returns at
// once: the poker never waits for the check and never learns its outcome. The
// check that runs is the one installed when the queued call is delivered. Does
// nothing without an application object. Any thread.
void poke();

}
