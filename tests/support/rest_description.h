#pragma once

#include "standin/recorded_request.h"

#include <QList>
#include <QStringList>

// The errors GitHub's published REST description finds in each request, one a
// line, empty when the request is declared: its path, its method, its query
// parameters and a JSON body's top-level keys. The description package pinned
// in tests/package.json checks them all in one run of node
// (rest_description_check.mjs). A missing node or package is an error too, so
// a test never passes unchecked.
QStringList restDescriptionErrors(const QList<RecordedRequest>& requests);
