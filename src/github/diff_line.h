#pragma once

#include <QHashFunctions>
#include <QLatin1String>
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>

// The words a DiffLine's `kind` holds. Views compare `kind` with these.
namespace DiffKind {
inline constexpr QLatin1String file{"file"}; // a file's header; `text` is its path
inline constexpr QLatin1String hunk{"hunk"}; // a hunk's header; `text` is its section heading
inline constexpr QLatin1String add{"add"}; // an added line; `newLine` is its number
inline constexpr QLatin1String del{"del"}; // a deleted line; `oldLine` is its number
inline constexpr QLatin1String ctx{"ctx"}; // an unchanged line with both numbers
} // namespace DiffKind

// One record of a parsed unified diff (see parseDiff): a file header, a hunk
// header or one added, deleted or context line. A plain value; any thread.
//
// The line numbers are 0 on a side the record has no line on ("file" and
// "hunk" records have both 0). `text` is a line's content without its leading
// marker, a hunk's heading, or a file's path inside the repository.
struct DiffLine {
    QString kind;
    qint64 oldLine = 0;
    qint64 newLine = 0;
    QString text;

    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

Q_DECLARE_TYPEINFO(DiffLine, Q_RELOCATABLE_TYPE);

inline size_t qHash(const DiffLine& line, size_t seed = 0) noexcept
{
    return qHashMulti(seed, line.kind, line.oldLine, line.newLine, line.text);
}
