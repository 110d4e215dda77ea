#pragma once

#include "pulls/merge_gate.h"

#include <QString>

#include <optional>

// Whether one pull request may be approved and merged right now, and when
// not, why, in a few lower-case words. Pure; any thread.
struct BulkVerdict {
    // None: ready.
    std::optional<QString> reason;

    bool isReady() const { return !reason; }
    friend bool operator==(const BulkVerdict&, const BulkVerdict&) = default;

    static BulkVerdict ready() { return {}; }
    static BulkVerdict notReady(QString why) { return {std::move(why)}; }

    // The first rule that matches decides: no write access, draft, no gate,
    // then the gate's state, review decision and required checks.
    static BulkVerdict of(bool draft, bool writeAccess, const std::optional<MergeGate>& gate);
};
