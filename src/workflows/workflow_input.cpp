/*
 * Folds every field that equality compares into one hash, each step's result being the seed of the
 * next, so equal inputs hash alike.
 */
#include "workflows/workflow_input.h"

#include <QHashFunctions>

namespace {

// An absent text and an empty one hash apart.
size_t hashOptional(const std::optional<QString>& text, size_t seed)
{
    return text ? qHashMulti(seed, true, *text) : qHash(false, seed);
}

}

size_t qHash(const WorkflowInput& input, size_t seed)
{
    seed = qHashMulti(seed, input.name, input.required, input.type, input.options);
    seed = hashOptional(input.description, seed);
    return hashOptional(input.defaultValue, seed);
}
