#pragma once

#include "workflows/workflow_input.h"

#include <QList>

// Whether and how a workflow can be started by hand, as its file says. A
// plain value; only `withInputs` carries inputs.
struct Dispatch {
    enum class Kind {
        withInputs, // the trigger with at least one input
        none, // no manual trigger: the workflow can't be started by hand
        plain, // the trigger without inputs
    };

    static Dispatch withInputs(QList<WorkflowInput> inputs) { return {Kind::withInputs, std::move(inputs)}; }
    static Dispatch none() { return {Kind::none, {}}; }
    static Dispatch plain() { return {Kind::plain, {}}; }

    Kind kind = Kind::none;
    QList<WorkflowInput> inputs; // in file order; the same name may come twice

    friend bool operator==(const Dispatch&, const Dispatch&) = default;
};
