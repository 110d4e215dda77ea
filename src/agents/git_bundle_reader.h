#pragma once

#include "agents/archive_reader.h"

#include <QByteArrayView>

// Reads the objects a git bundle carries ("# v2 git bundle", "# v3 git
// bundle": its references, then a pack): every blob, named by the first path
// its commits' trees give it, and every commit and tag as its text. Deltas
// are applied to their bases in the pack; a delta on a base the bundle
// doesn't carry (it names that as a prerequisite) gives the bytes it adds.
// Everything is inflated within the archive reader's limits; a pack beyond
// them, or damaged, can't be read. Pure and reentrant.
namespace GitBundleReader {

bool startsLikeBundle(QByteArrayView bytes);

ArchiveReader::Listing read(QByteArrayView bytes);

} // namespace GitBundleReader
