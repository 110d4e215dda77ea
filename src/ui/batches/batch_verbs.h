#pragma once

#include "batches/batch.h"

#include <functional>

// The batch verbs the views hand their buttons to, given by whoever builds
// the missions screen. A verb that is not given leaves its control disabled.
struct BatchVerbs {
    std::function<void(Batch&)> deleteBatch;
    std::function<void(Batch&)> stopBatch;
    std::function<void(Batch&, bool merging)> finishBatch;
    std::function<void(Batch&, const Batch::Item&)> retryItem;
    std::function<void(const Batch::Item&)> openItem;
};
