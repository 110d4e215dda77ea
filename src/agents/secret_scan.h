#pragma once

#include "github/diff_line.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHashFunctions>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The guards that keep secrets from leaving this computer with an agent's
// work: one judges a file by its name, the other looks for the shapes of
// well-known service tokens and keys in the lines a change adds, in the paths
// of the files it adds, in commit messages and in a pull request's text. Well-known example values and
// placeholders are not secrets. Pure and reentrant: any thread, nothing here
// fails.
namespace SecretScan {

// One place that looks like it holds a secret.
struct Hit {
    enum class Place {
        file, // an added line of a file
        fileName, // a file whose name (and content) says it holds secrets
        message, // a line of a commit message
        title, // a pull request's title
        body, // a line of a pull request's body
        path, // a file's path, with the secret in it masked
    };

    QString path; // the file; empty before any file header, and for messages and pull requests
    std::optional<qint64> line; // its number in the new version of the file, or in the text
    QString what; // the pattern's label, worded to follow "looks like "
    Place place = Place::file;
    // The commit that brings it, when it is already made; empty for work not
    // committed yet and for a pull request's text.
    QString commit;
    // SHA-256 of what matched, never the text itself: tells one secret from
    // another at the same place.
    QByteArray fingerprint;

    friend bool operator==(const Hit&, const Hit&) = default;
};

// What a hit is whichever commit brings it: its place, path, line, label and
// fingerprint. A release covers exactly the hits with this identity.
QByteArray identity(const Hit& hit);

// Where a rule applies: anywhere, or only in a kind of file: a kubeconfig, an
// .npmrc, a cloud service principal's JSON (announced by its "appId"), a
// Python source, a framework's database or application YAML.
enum class Scope { anywhere, kubeconfig, npmrc, servicePrincipal, python, appConfig };

struct Pattern {
    QString label;
    // The secret's own characters are capture group 1 when the expression has
    // one, else the whole match; placeholders are judged on them.
    QRegularExpression expression;
    // Fragments one of which every match contains, as written; lines without
    // any are skipped before the expressions run. Empty for scoped patterns,
    // which read every line of their files.
    QList<QLatin1String> triggers;
    Scope scope = Scope::anywhere;
    // A key's opening line is a secret only with its body, on the same line or
    // right after (armour headers and blank lines between are allowed).
    bool needsKeyBody = false;
    // True for a match that is no secret after all, by more than its secret's
    // characters (a registry login whose bytes hold no password, a local
    // service's well-known default login).
    bool (*harmless)(const QRegularExpressionMatch& match) = nullptr;
};

// The ordered pattern table, compiled once on first use and shared by every
// scan. When several patterns match one line, the earlier one names it.
const QList<Pattern>& patterns();

// Whether a matched secret is a placeholder or a documented example: one
// repeated character, "your-…-here", "password_here", a word in angle
// brackets ("<token>"), "${…}", "{{…}}", "$NAME", a
// format field ("{…}", "%s"), a word such as "password", a value marked
// EXAMPLE as the services' own documentation marks them, or a sample token a
// service's documentation prints.
bool isPlaceholder(QStringView secret);

// What a file's name says about it. Key and certificate files and .npmrc
// files are judged by their content as well: a certificate or a public key, a
// binary document such as a slide deck, or an .npmrc without a token is not a
// secret.
enum class FileKind { ordinary, secret, keyOrCertificate, npmrc, kubeconfig };
FileKind fileKind(const QString& path);

// One text read line by line in order: the added lines of one file in one
// commit, a commit message, or a pull request's title or body. Carries what a
// line leaves for the lines after it: a private key's opening line waiting for
// its body, a kubeconfig announced by "kind: Config", and for files whose name
// matters, what their content showed.
class TextScan {
public:
    TextScan(Hit::Place place, QString path = {}, QString commit = {});

    // Every secret the line completes, in table order and then in the order of
    // the line (a key found through its body comes first and carries the
    // number of its opening line). Empty for most lines.
    QList<Hit> line(qint64 number, QStringView text);
    // The next line does not follow the last one (a new hunk): a key's opening
    // line waits no more.
    void gap();
    // Once the text has ended: the file itself when its name says it holds
    // secrets, it had added lines and its content did not show otherwise.
    std::optional<Hit> end();

private:
    Hit hit(std::optional<qint64> number, const QString& what, QStringView secret) const;
    std::optional<Hit> keyBody(QStringView text);
    bool applies(const Pattern& pattern) const;
    // The pattern table run over a text; `own` for the line itself, whose
    // keys and certificates the text's state follows. The secrets' own
    // characters go onto `secrets`, one for each hit.
    QList<Hit> matches(qint64 number, QStringView text, bool own, QStringList& secrets);
    // The line as a program reads it, joined to the one before where a
    // trailing backslash or a string concatenation carries on, and adjacent
    // string literals made one; none when that changes nothing.
    std::optional<QString> joined(qint64 number, QStringView text) const;
    // What base64 runs in the line decode to, read as text with the same rules.
    QList<Hit> decoded(qint64 number, QStringView text, QStringList& secrets) const;

    Hit::Place m_place;
    QString m_path;
    QString m_commit;
    FileKind m_kind = FileKind::ordinary;
    bool m_kubeconfig = false;
    bool m_servicePrincipal = false;
    bool m_python = false;
    bool m_appConfig = false;
    // The opening line of a private key waiting for its body, and how many
    // armour or blank lines came since.
    std::optional<qint64> m_keyOpened;
    int m_linesSinceKey = 0;
    // For files whose name matters.
    qint64 m_lines = 0;
    bool m_binary = false;
    bool m_derStart = false;
    bool m_publicBlock = false;
    bool m_sawPrivateHeader = false;
    bool m_privateKey = false; // a private key was found in it
    QCryptographicHash m_content{QCryptographicHash::Sha256};
    // The end of the line before, for joining, and its number.
    QString m_previous;
    std::optional<qint64> m_previousNumber;
    QStringList m_previousSecrets; // what its hits matched
    // Settings-like files, whose every base64 run is decoded, not only values.
    bool m_settings = false;
    bool m_decodes = true; // false for a text that is itself decoded
};

// The added lines of a parsed diff that look like secrets, in the order of the
// lines, at most one hit per line (the first in table order). "file" records
// set the path of the lines after them.
QList<Hit> scan(const QList<DiffLine>& lines);

// The first secret in a file's path (its folders' and its own name), or none.
// The hit's path has every match masked, so that showing it shows no secret.
std::optional<Hit> scanPath(const QString& path, const QString& commit = {});

// Where the hit is and what it looks like, for the person: "path:line looks
// like label", the line left out when there is none, with the commit when it
// is an earlier one.
QString describe(const Hit& hit);

} // namespace SecretScan

inline size_t qHash(const SecretScan::Hit& hit, size_t seed = 0) noexcept
{
    return qHashMulti(seed, hit.path, hit.line.value_or(-1), hit.line.has_value(), hit.what, int(hit.place), hit.commit,
        hit.fingerprint);
}

// Whether a file's name alone says it holds a secret (environment files,
// private keys, key stores, credential and state files). Only the last
// component of the path counts (the last two for a folder such as .aws),
// compared without regard to case. Files judged by their content too are not
// among them (see SecretScan::fileKind).
bool looksLikeSecretFile(const QString& path);
