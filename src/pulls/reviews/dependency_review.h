#pragma once

#include "github/gh_repo.h"
#include "github/github.h"
#include "pulls/reviews/dependency_row.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

// The dependency changes between a pull request's base and head: loaded from
// GitHub's dependency graph, paired into one row per package, ranked by the
// worst vulnerability they bring in, and told in one sentence.
namespace DependencyReview {

// The review the page holds.
struct Changes {
    QList<DependencyRow> rows; // may be empty
    friend bool operator==(const Changes&, const Changes&) = default;
};
struct Unavailable {
    QString reason; // shown after "Changes dependencies · "
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
};
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Loading {
    friend bool operator==(const Loading&, const Loading&) = default;
};
using State = std::variant<None, Loading, Changes, Unavailable>;

// The identity of a package within a review (exact text).
struct Key {
    QString manifest;
    QString ecosystem;
    QString name;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.manifest, k.ecosystem, k.name); }
};

// GETs the comparison of base and head. Never throws: no client gives None
// (nothing sent); 403 and 404 give Unavailable with why (the private
// repository needs code security, a public one the dependency graph); every
// other failure, an undecodable reply or a repository name that is not
// owner/name included, "couldn't load the review".
// GUI thread.
QCoro::Task<State> load(std::optional<GitHub> gh, GHRepo repo, QString base, QString head);

// One row per package, pairing one removal with one addition as an update
// (none when neither version nor licence changed); rows bringing in the worst
// vulnerability first, then by manifest, otherwise in reply order. Pure.
QList<DependencyRow> pair(const QList<GHDependencyChange>& changes);

// The vulnerabilities the rows bring in, one per advisory, worst first.
QList<GHDependencyChange::Vulnerability> vulnerabilities(const QList<DependencyRow>& rows);

// "Adds lodash with a known critical vulnerability." and the like; none when
// nothing is brought in.
std::optional<QString> summary(const QList<DependencyRow>& rows);

// "critical" 0, "high" 1, "moderate" and "medium" 2, "low" 3, anything else
// 4 (exact letter case).
int rank(const QString& severity);

// The lower-case file names that count as package manifests.
const QSet<QString>& manifests();

} // namespace DependencyReview
