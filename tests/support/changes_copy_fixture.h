#pragma once

#include "changes_screen_fixture.h"

#include "changes/changes_services.h"
#include "root/app_model.h"

#include <memory>

// A clone with its WorkingCopy and screen state (ChangesScreenFixture) and an
// application model whose state objects the Changes screen's views take, all
// on the manual clock.
class ChangesCopyFixture : public ChangesScreenFixture {
protected:
    ChangesCopyFixture()
        : model(std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = QStringList{}}))
        , services{model->overlays(), model->changesRequests(), model->session(), model->repositories(),
              model->navigation(), model->missions(), model->compose(), model->opener(), clock, model->reviewDrafts()}
    {
    }

    std::optional<QString> toast() const { return model->overlays().toast(); }

    std::unique_ptr<AppModel> model;
    ChangesServices services;
};
