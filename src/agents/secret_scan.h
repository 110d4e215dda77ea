#pragma once

#include "github/diff_line.h"

#include <QHashFunctions>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The two guards that keep secrets from leaving this computer with an agent's
// work: one judges a file by its name, the other looks for the shapes of
// well-known service tokens and keys in the lines a diff adds. Pure and
// reentrant: any thread, nothing here fails.
namespace SecretScan {

// One added line that looks like it holds a secret.
struct Hit {
    QString path;               // the file the line belongs to; empty before any file header
    std::optional<qint64> line; // its number in the new version of the file
    QString what;               // the pattern's label, worded to follow "looks like "

    friend bool operator==(const Hit&, const Hit&) = default;
};

struct Pattern {
    QString label;
    QRegularExpression expression;
};

// The ordered pattern table, compiled once on first use and shared by every
// scan. When several patterns match one line, the earlier one names it.
const QList<Pattern>& patterns();

// The added lines of a parsed diff that match a pattern, in the order of the
// lines, one hit per line. "file" records set the path of the lines after them.
QList<Hit> scan(const QList<DiffLine>& lines);

// "path:line looks like label", the number left out when there is none.
QString describe(const Hit& hit);

} // namespace SecretScan

inline size_t qHash(const SecretScan::Hit& hit, size_t seed = 0) noexcept
{
    return qHashMulti(seed, hit.path, hit.line.value_or(-1), hit.line.has_value(), hit.what);
}

// Whether a file's name says it usually holds a secret (environment files,
// private keys, key stores, credential files). Only the last component of the
// path counts, compared without regard to case.
bool looksLikeSecretFile(const QString& path);
