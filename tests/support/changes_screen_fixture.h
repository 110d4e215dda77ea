#pragma once

#include "clone_fixture.h"

#include "changes/changes_screen_state.h"
#include "support/wait.h"

#include <memory>

// A clone with its WorkingCopy (CloneFixture) and the Changes screen's state
// over that copy. A refresh lets the state's coalesced change reach the views.
class ChangesScreenFixture : public CloneFixture {
protected:
    ChangesScreenFixture()
        : screen(std::make_unique<ChangesScreenState>(*copy))
    {
    }

    void refresh()
    {
        CloneFixture::refresh();
        settleChanges();
    }

    std::unique_ptr<ChangesScreenState> screen;
};
