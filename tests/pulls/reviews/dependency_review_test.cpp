/*
 * Checks how dependency changes are turned into rows, ordered and summed up, without any network.
 * DependencyReview::pair matches removals with additions of the same package and works out which
 * advisories each row introduces or fixes. The rows it returns then feed the list of
 * vulnerabilities and the one-sentence summary. Severity ranks decide the order in both pairing
 * and listing, with the worst first.
 */
#include "pulls/reviews/dependency_review.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace dependency_review_test {

using Vulnerability = GHDependencyChange::Vulnerability;

// Summary and link are made from the id, so two advisories with the same id and severity are equal
// throughout.
Vulnerability advisory(const QString& id, const QString& severity)
{
    return Vulnerability{severity, id, QStringLiteral("summary of ") + id, QStringLiteral("https://x.test/") + id};
}

// The defaults describe an npm package in package.json with nothing known about it, so that a test
// spells out only what it is about.
GHDependencyChange change(const QString& type, const QString& name, const QString& version,
    QList<Vulnerability> vulnerabilities = {}, std::optional<QString> license = std::nullopt,
    std::optional<QString> scope = std::nullopt, const QString& manifest = "package.json")
{
    return GHDependencyChange{type, manifest, "npm", name, version, license, scope, vulnerabilities};
}

QStringList describe(const QList<DependencyRow>& rows)
{
    QStringList out;
    for (const DependencyRow& row : rows) {
        const char* kind = row.kind == DependencyRow::Kind::added ? "added"
            : row.kind == DependencyRow::Kind::removed            ? "removed"
                                                                  : "updated";
        // The id begins with the manifest as well, which is why the expected texts show it twice.
        out << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(kind), row.manifest, row.id());
    }
    return out;
}

TEST(DependencyPairing, PairsOneRemovalWithOneAddition)
{
    // Advisories are compared by id. GHSA-both is on both sides and so neither new nor fixed,
    // GHSA-new is introduced, and GHSA-old is fixed.
    const QList<DependencyRow> rows = DependencyReview::pair({
        change("removed", "left-pad", "1.0.0", {advisory("GHSA-old", "low"), advisory("GHSA-both", "high")},
            QString("MIT"), QString("runtime")),
        change("added", "left-pad", "1.1.0", {advisory("GHSA-both", "high"), advisory("GHSA-new", "moderate")},
            QString("Apache-2.0")),
    });
    ASSERT_EQ(rows.size(), 1);
    const DependencyRow& row = rows[0];
    EXPECT_EQ(row.kind, DependencyRow::Kind::updated);
    EXPECT_EQ(row.from, "1.0.0");
    EXPECT_EQ(row.to, "1.1.0");
    // The addition has no scope, so the one from the removal is used.
    EXPECT_EQ(row.scope, "runtime");
    ASSERT_EQ(row.introduced.size(), 1);
    EXPECT_EQ(row.introduced[0].advisoryGhsaId, "GHSA-new");
    ASSERT_EQ(row.fixed.size(), 1);
    EXPECT_EQ(row.fixed[0].advisoryGhsaId, "GHSA-old");
    EXPECT_TRUE(row.licenseChanged);
    EXPECT_EQ(row.license, "MIT → Apache-2.0");
    EXPECT_EQ(row.id(), "package.json|npm|left-pad|1.0.0|1.1.0");
}

TEST(DependencyPairing, DropsUnchangedPackagesAndMarksOnlyRealLicenceChanges)
{
    // Same version and same licence on both sides leaves nothing to show, whether the licence is
    // known or not.
    EXPECT_TRUE(DependencyReview::pair({change("removed", "a", "1"), change("added", "a", "1")}).isEmpty());
    EXPECT_TRUE(DependencyReview::pair(
        {change("removed", "a", "1", {}, QString("MIT")), change("added", "a", "1", {}, QString("MIT"))})
                    .isEmpty());
    // The version stays at 1 but a licence appears, so the row is kept. It does not count as a
    // licence change, because there is no earlier licence to compare with.
    const QList<DependencyRow> gained =
        DependencyReview::pair({change("removed", "a", "1"), change("added", "a", "1", {}, QString("MIT"))});
    ASSERT_EQ(gained.size(), 1);
    EXPECT_FALSE(gained[0].licenseChanged);
    EXPECT_EQ(gained[0].license, "MIT");
    const QList<DependencyRow> dropped =
        DependencyReview::pair({change("removed", "a", "1", {}, QString("MIT")), change("added", "a", "2")});
    // The new version's licence is unknown, and the old MIT must not be shown as if it still held.
    EXPECT_FALSE(dropped[0].license);
}

TEST(DependencyPairing, UnevenCountsGiveRemovedThenAddedRows)
{
    // Package b has two removals and one addition, so there is no telling which version replaced
    // which. Nothing is paired, and the removals come first although the addition stood between
    // them in the reply.
    const QList<DependencyRow> rows = DependencyReview::pair({
        change("removed", "b", "1", {advisory("GHSA-b1", "low")}),
        change("added", "b", "3"),
        change("removed", "b", "2"),
        change("added", "c", "1", {}, std::nullopt, QString("development")),
    });
    // An id keeps an empty place for the missing version: "b|1|" was removed and "b||3" was added.
    EXPECT_EQ(describe(rows),
        (QStringList{"removed package.json package.json|npm|b|1|", "removed package.json package.json|npm|b|2|",
            "added package.json package.json|npm|b||3", "added package.json package.json|npm|c||1"}));
    // The advisories of a removed package count as fixed.
    EXPECT_EQ(rows[0].fixed.size(), 1);
    EXPECT_EQ(rows[3].scope, "development");
}

TEST(DependencyPairing, OrdersByWorstIntroducedThenManifestThenReplyOrder)
{
    // Severity goes before manifest: "worse" and "bad" lead although theirs is z/package.json. The
    // two rows without advisories come after even the unknown severity, and between them a/ goes
    // before b/.
    const QList<DependencyRow> rows = DependencyReview::pair({
        change("added", "quiet", "1", {}, std::nullopt, std::nullopt, "b/package.json"),
        change("added", "quiet2", "1", {}, std::nullopt, std::nullopt, "a/package.json"),
        change("added", "bad", "1", {advisory("GHSA-h", "high")}, std::nullopt, std::nullopt, "z/package.json"),
        change("added", "worse", "1", {advisory("GHSA-c", "critical")}, std::nullopt, std::nullopt, "z/package.json"),
        change("added", "odd", "1", {advisory("GHSA-C", "Critical")}, std::nullopt, std::nullopt, "a/package.json"),
    });
    QStringList names;
    for (const DependencyRow& row : rows)
        names << row.name;
    // "Critical" with a capital letter ranks as unknown (4), after high.
    EXPECT_EQ(names, (QStringList{"worse", "bad", "odd", "quiet2", "quiet"}));
}

TEST(DependencyRank, IsExactAndCaseSensitive)
{
    EXPECT_EQ(DependencyReview::rank("critical"), 0);
    EXPECT_EQ(DependencyReview::rank("high"), 1);
    EXPECT_EQ(DependencyReview::rank("moderate"), 2);
    EXPECT_EQ(DependencyReview::rank("medium"), 2);
    EXPECT_EQ(DependencyReview::rank("low"), 3);
    // An unlisted spelling is not an error: it gets 4, behind every known severity.
    EXPECT_EQ(DependencyReview::rank("Critical"), 4);
    // Pins the length of the list, so adding or removing a manifest name means changing this
    // number as well.
    EXPECT_EQ(DependencyReview::manifests().size(), 35);
    EXPECT_TRUE(DependencyReview::manifests().contains("directory.packages.props"));
}

TEST(DependencyVulnerabilities, AreOnePerAdvisoryWorstFirst)
{
    // GHSA-mod is in both rows but is listed once. By rank the order is critical 0, moderate 2,
    // low 3, and "Severe", which is unknown, 4.
    const QList<DependencyRow> rows = DependencyReview::pair({
        change("added", "a", "1", {advisory("GHSA-low", "low"), advisory("GHSA-mod", "moderate")}),
        change("added", "b", "1",
            {advisory("GHSA-mod", "moderate"), advisory("GHSA-crit", "critical"), advisory("GHSA-odd", "Severe")}),
    });
    QStringList ids;
    for (const auto& v : DependencyReview::vulnerabilities(rows))
        ids << v.advisoryGhsaId;
    EXPECT_EQ(ids, (QStringList{"GHSA-crit", "GHSA-mod", "GHSA-low", "GHSA-odd"}));
}

struct SummaryCase {
    const char* name;
    QList<GHDependencyChange> changes;
    // No value means there is no sentence to show, as when nothing brings a known vulnerability.
    std::optional<QString> summary;
};

class DependencySummary : public testing::TestWithParam<SummaryCase> { };

TEST_P(DependencySummary, SaysWhatRiskIsAdded)
{
    // The changes go through `pair` first, so the cases check the summary on rows as they are
    // really built.
    EXPECT_EQ(DependencyReview::summary(DependencyReview::pair(GetParam().changes)), GetParam().summary);
}

// Packages are counted by name and vulnerabilities by advisory id. In "three", GHSA-1 occurs
// twice, so six entries make 5 vulnerabilities, and the high one in package a is the worst. The
// same x in two manifests is one package and is called by its name. One advisory shared by x and y
// gives two packages but a single vulnerability.
INSTANTIATE_TEST_SUITE_P(Rows, DependencySummary,
    testing::Values(SummaryCase{"one", {change("added", "lodash", "4.17.20", {advisory("GHSA-1", "critical")})},
                        QString("Adds lodash with a known critical vulnerability.")},
        SummaryCase{"three",
            {change("added", "a", "1", {advisory("GHSA-1", "moderate"), advisory("GHSA-2", "high")}),
                change("added", "b", "1", {advisory("GHSA-3", "low"), advisory("GHSA-4", "low")}),
                change("added", "c", "1", {advisory("GHSA-5", "moderate"), advisory("GHSA-1", "moderate")})},
            QString("Adds 3 packages with 5 known vulnerabilities, the worst high.")},
        SummaryCase{"none", {change("added", "a", "1")}, std::nullopt}, SummaryCase{"empty", {}, std::nullopt},
        SummaryCase{"oneNameTwoRows",
            {change("added", "x", "1", {advisory("GHSA-1", "low")}, std::nullopt, std::nullopt, "a/package.json"),
                change("added", "x", "1", {advisory("GHSA-1", "low")}, std::nullopt, std::nullopt, "b/package.json")},
            QString("Adds x with a known low vulnerability.")},
        SummaryCase{"oneAdvisoryTwoPackages",
            {change("added", "x", "1", {advisory("GHSA-1", "high")}),
                change("added", "y", "1", {advisory("GHSA-1", "high")})},
            QString("Adds 2 packages with a known high vulnerability.")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace dependency_review_test
} // namespace
