#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file's bytes as the one-file editor shows them and writes them back. The
// editor's text has no byte-order mark and breaks every line with a line
// feed, as the text area hands it back; committing puts the file's own marks
// back, so an edit changes no line it didn't touch. Pure; any thread.

// The editor's text of `bytes`: a leading UTF-8 byte-order mark dropped, and
// CR LF, a lone CR, U+2028 and U+2029 each read as one line feed (the text
// area breaks lines at each of them). Nothing when the bytes aren't UTF-8.
std::optional<QString> editableText(const QByteArray& bytes);

// The bytes to commit for `edited`, an editor's text over the file `original`
// (UTF-8). The byte-order mark stays as it was. Each line the edit left alone
// (by a shortest line difference, however far apart the changes are) keeps
// the break that ended it; a changed or added line ends in the file's
// dominant break, the most frequent of LF, CR LF and CR (LF when tied or when
// there is none). The last line ends as `edited` ends. Where a lone CR would
// come right before the LF of an empty line, which reads back as one CR LF
// and loses the line, the newer of the two breaks (the empty line's when both
// were kept) is written CR LF.
QByteArray editedBytes(const QByteArray& original, const QString& edited);
