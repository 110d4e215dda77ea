/*
 * Fetches the dependency comparison of two commits and folds it into display rows. load sends the
 * request and hands the decoded changes to pair, which groups them by manifest, ecosystem and
 * name, merges a lone removal and a lone addition into an update, and sorts by the worst
 * vulnerability introduced. vulnerabilities then flattens those rows to one entry per advisory,
 * and summary builds its sentence from that list. rank supplies the order for both sorts, so a
 * change to its numbers moves rows and the severity named in the sentence alike.
 */
#include "pulls/reviews/dependency_review.h"

#include "github/network_error.h"
#include "github/repo_name.h"

#include <algorithm>

namespace DependencyReview {

int rank(const QString& severity)
{
    static const QHash<QString, int> ranks{{QStringLiteral("critical"), 0}, {QStringLiteral("high"), 1},
        {QStringLiteral("moderate"), 2}, {QStringLiteral("medium"), 2}, {QStringLiteral("low"), 3}};
    return ranks.value(severity, 4);
}

// The entries are lower case and QSet compares exactly, so a file name such as "Gemfile" has to be
// lowered before the lookup.
const QSet<QString>& manifests()
{
    static const QSet<QString> names{QStringLiteral("package.json"), QStringLiteral("package-lock.json"),
        QStringLiteral("npm-shrinkwrap.json"), QStringLiteral("yarn.lock"), QStringLiteral("pnpm-lock.yaml"),
        QStringLiteral("bun.lock"), QStringLiteral("bun.lockb"), QStringLiteral("gemfile"),
        QStringLiteral("gemfile.lock"), QStringLiteral("go.mod"), QStringLiteral("go.sum"),
        QStringLiteral("cargo.toml"), QStringLiteral("cargo.lock"), QStringLiteral("pipfile"),
        QStringLiteral("pipfile.lock"), QStringLiteral("poetry.lock"), QStringLiteral("pyproject.toml"),
        QStringLiteral("uv.lock"), QStringLiteral("setup.py"), QStringLiteral("setup.cfg"),
        QStringLiteral("composer.json"), QStringLiteral("composer.lock"), QStringLiteral("pom.xml"),
        QStringLiteral("build.gradle"), QStringLiteral("build.gradle.kts"), QStringLiteral("gradle.lockfile"),
        QStringLiteral("packages.config"), QStringLiteral("packages.lock.json"),
        QStringLiteral("directory.packages.props"), QStringLiteral("package.swift"), QStringLiteral("package.resolved"),
        QStringLiteral("mix.exs"), QStringLiteral("mix.lock"), QStringLiteral("pubspec.yaml"),
        QStringLiteral("pubspec.lock")};
    return names;
}

namespace {

using Vulnerabilities = QList<GHDependencyChange::Vulnerability>;

// The entries of `of` whose advisory is in none of `against`.
Vulnerabilities missingFrom(const Vulnerabilities& of, const Vulnerabilities& against)
{
    // Advisories are compared by GHSA id alone; a changed severity or summary under the same id
    // doesn't make an entry missing.
    QSet<QString> ids;
    for (const auto& v : against)
        ids.insert(v.advisoryGhsaId);
    Vulnerabilities out;
    for (const auto& v : of) {
        if (!ids.contains(v.advisoryGhsaId))
            out.append(v);
    }
    return out;
}

// Fills in just the identity shared by the three kinds of row; versions, scope, vulnerabilities
// and licence are left for the caller to set.
DependencyRow rowOf(DependencyRow::Kind kind, const Key& key)
{
    DependencyRow row;
    row.kind = kind;
    row.name = key.name;
    row.ecosystem = key.ecosystem;
    row.manifest = key.manifest;
    return row;
}

int worstRank(const DependencyRow& row)
{
    // 9 lies beyond the largest rank, 4, so a row that introduces nothing sorts after one whose
    // severity word is unknown.
    int worst = 9;
    for (const auto& v : row.introduced)
        worst = std::min(worst, rank(v.severity));
    return worst;
}

} // namespace

QList<DependencyRow> pair(const QList<GHDependencyChange>& changes)
{
    // QHash iterates in no useful order, so this list keeps the packages in the order the reply
    // first named them.
    QList<Key> order;
    QHash<Key, QList<GHDependencyChange>> removed;
    QHash<Key, QList<GHDependencyChange>> added;
    for (const GHDependencyChange& change : changes) {
        const Key key{change.manifest, change.ecosystem, change.name};
        // This test must come before the append below, since operator[] creates the key and the
        // package would then look already seen. A change type other than "removed" lands among the
        // additions.
        if (!removed.contains(key) && !added.contains(key))
            order.append(key);
        (change.changeType == QLatin1String("removed") ? removed : added)[key].append(change);
    }

    QList<DependencyRow> rows;
    for (const Key& key : order) {
        const QList<GHDependencyChange> r = removed.value(key);
        const QList<GHDependencyChange> a = added.value(key);
        // Just a one-to-one match can be read as an update. With two versions removed and one
        // added, nothing tells which was replaced, so that package gives three separate rows.
        if (r.size() == 1 && a.size() == 1) {
            const GHDependencyChange& before = r.first();
            const GHDependencyChange& after = a.first();
            // Version and licence decide alone: a pair that differs just in scope gives no row.
            if (before.version == after.version && before.license == after.license)
                continue;
            DependencyRow row = rowOf(DependencyRow::Kind::updated, key);
            row.from = before.version;
            row.to = after.version;
            row.scope = after.scope ? after.scope : before.scope;
            // An advisory on both sides appears in neither list. With A and B before and B and C
            // after, C is introduced and A is fixed.
            row.introduced = missingFrom(after.vulnerabilities, before.vulnerabilities);
            row.fixed = missingFrom(before.vulnerabilities, after.vulnerabilities);
            // A change needs a known licence on both sides. When one is absent, the row shows the
            // new version's licence, which may itself be absent.
            row.licenseChanged = before.license && after.license && *before.license != *after.license;
            row.license = row.licenseChanged ? *before.license + QStringLiteral(" → ") + *after.license : after.license;
            rows.append(row);
            continue;
        }
        // Reached for packages with one side empty or with several versions on a side. Removed
        // rows carry their vulnerabilities as fixed, added rows as introduced.
        for (const GHDependencyChange& gone : r) {
            DependencyRow row = rowOf(DependencyRow::Kind::removed, key);
            row.from = gone.version;
            row.scope = gone.scope;
            row.fixed = gone.vulnerabilities;
            row.license = gone.license;
            rows.append(row);
        }
        for (const GHDependencyChange& come : a) {
            DependencyRow row = rowOf(DependencyRow::Kind::added, key);
            row.to = come.version;
            row.scope = come.scope;
            row.introduced = come.vulnerabilities;
            row.license = come.license;
            rows.append(row);
        }
    }

    // The stable sort leaves rows with equal rank and manifest in the order built above. Updates
    // that only fix vulnerabilities rank with the rows that introduce none.
    std::stable_sort(rows.begin(), rows.end(), [](const DependencyRow& x, const DependencyRow& y) {
        const int rx = worstRank(x);
        const int ry = worstRank(y);
        if (rx != ry)
            return rx < ry;
        return x.manifest < y.manifest;
    });
    return rows;
}

Vulnerabilities vulnerabilities(const QList<DependencyRow>& rows)
{
    Vulnerabilities out;
    // Two packages or manifests can bring in the same advisory; the entry met first is kept,
    // before the sort by severity.
    QSet<QString> seen;
    for (const DependencyRow& row : rows) {
        for (const auto& v : row.introduced) {
            if (!seen.contains(v.advisoryGhsaId)) {
                seen.insert(v.advisoryGhsaId);
                out.append(v);
            }
        }
    }
    std::stable_sort(
        out.begin(), out.end(), [](const auto& x, const auto& y) { return rank(x.severity) < rank(y.severity); });
    return out;
}

std::optional<QString> summary(const QList<DependencyRow>& rows)
{
    const Vulnerabilities found = vulnerabilities(rows);
    if (found.isEmpty())
        return std::nullopt;
    // The list is sorted worst first and isn't empty here, so its first entry names the worst
    // severity.
    const QString worst = found.first().severity;
    QStringList packages;
    // Packages are counted by name, not by row: lodash added in two manifests with one shared
    // advisory still reads "Adds lodash with a known high vulnerability."
    for (const DependencyRow& row : rows) {
        if (!row.introduced.isEmpty() && !packages.contains(row.name))
            packages.append(row.name);
    }
    QString text = QStringLiteral("Adds ")
        + (packages.size() == 1 ? packages.first() : QString::number(packages.size()) + QStringLiteral(" packages"));
    if (found.size() == 1)
        return text + QStringLiteral(" with a known ") + worst + QStringLiteral(" vulnerability.");
    return text + QStringLiteral(" with ") + QString::number(found.size())
        + QStringLiteral(" known vulnerabilities, the worst ") + worst + u'.';
}

QCoro::Task<State> load(std::optional<GitHub> gh, GHRepo repo, QString base, QString head)
{
    if (!gh)
        co_return None{};
    if (!isFullName(repo.fullName))
        co_return Unavailable{QStringLiteral("couldn't load the review")};
    const QString path = QStringLiteral("repos/") + repo.fullName + QStringLiteral("/dependency-graph/compare/") + base
        + QStringLiteral("...") + head;
    const GitHub client = *gh;
    try {
        const QList<GHDependencyChange> changes = co_await client.get<QList<GHDependencyChange>>(path);
        // A comparison without changes gives Changes with no rows, which stays distinct from None,
        // the state for a missing client.
        co_return Changes{pair(changes)};
    } catch (const GitHubError& error) {
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        // Both statuses are explained by the repository's visibility. Other GitHub errors leave
        // this handler and, like network and decoding failures, reach the general reason at the
        // end.
        if (http && (http->status == 403 || http->status == 404)) {
            co_return Unavailable{repo.isPrivate ? QStringLiteral("review needs GitHub Code Security")
                                                 : QStringLiteral("review needs the dependency graph on")};
        }
    } catch (const NetworkError&) {
    } catch (const JsonDecodingError&) {
    }
    co_return Unavailable{QStringLiteral("couldn't load the review")};
}

} // namespace DependencyReview
