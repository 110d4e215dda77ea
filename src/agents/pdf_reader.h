#pragma once

#include "agents/archive_reader.h"

#include <QByteArrayView>

// Reads what a PDF document packs: its streams, plain or deflated, each a
// member named after its object ("object 4"). A page's content stream is read
// as the text it shows, its strings unescaped and joined the way the page
// sets them; any other stream (fonts, object streams, metadata) as it is.
// Images and streams packed another way are left out, as they hold no text;
// an encrypted document can't be read. Inflating keeps to the archive
// reader's limits. Pure and reentrant.
namespace PdfReader {

// "%PDF-", as every PDF document starts.
bool startsLikePdf(QByteArrayView bytes);

ArchiveReader::Listing read(QByteArrayView bytes);

} // namespace PdfReader
