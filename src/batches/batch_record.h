#pragma once

#include "batches/batch.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// The stored form of batches in "batches.json": one JSON array of batch
// objects, dates in the one ISO form, optional keys left out when absent.
// Plain functions; any thread.
namespace BatchRecord {

QJsonObject toJson(const Batch::Setup& batch);
QJsonArray toJson(const QList<Batch::Setup>& batches);

// A batch back from its object; none when a required key is missing or of
// the wrong type or a date is in another form. An item whose phase is not
// known is kept as didn't merge, its note naming the phase, so one odd item
// doesn't lose the file.
std::optional<Batch::Setup> fromJson(const QJsonObject& object);
// The whole file; none when any element is not a batch.
std::optional<QList<Batch::Setup>> fromJson(const QJsonArray& array);

// What a quit in the middle left behind: starting goes back to none;
// pushing and merging become didn't merge with "Quillmore was closed while
// it ran".
Batch::Setup repaired(Batch::Setup batch);

}
