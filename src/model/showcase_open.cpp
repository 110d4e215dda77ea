#include "model/app_model.h"

// Showcase mode with QUILLMORE_SHOWCASE_OPEN sizes the main window and opens
// the screen the variable names; both belong to the window layer, which does
// not exist yet, so in every mode there is nothing to do.
QCoro::Task<> AppModel::openShowcase()
{
    co_return;
}
