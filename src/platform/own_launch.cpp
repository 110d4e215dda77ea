/*
 * Runs a launch with the process's child subreaper setting off, then puts it back if it was on.
 */
#include "platform/own_launch.h"

#include <mutex>

#include <sys/prctl.h>

namespace OwnLaunch {

bool start(const std::function<bool()>& launch)
{
    static std::mutex oneAtATime;
    // The setting is process-wide: overlapping launches could restore it under each other.
    const std::lock_guard guard(oneAtATime);
    int subreaper = 0;
    ::prctl(PR_GET_CHILD_SUBREAPER, &subreaper, 0, 0, 0);
    if (subreaper != 0)
        ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
    const bool started = launch();
    if (subreaper != 0)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    return started;
}

}
