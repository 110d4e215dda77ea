#include "model/app_model.h"

// Batches come with a feature of their own; until then the model has none, so
// there is nothing to restore, no mission belongs to a batch and the scheduler
// has nothing to step.

void AppModel::loadBatches() { }

Batch* AppModel::batchFor(const Mission*) const { return nullptr; }

void AppModel::stepBatches() { }
