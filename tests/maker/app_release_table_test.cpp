/*
 * Checks the built-in table of releases: its order, its texts, where its highlights lead, and the
 * selection of releases up to a given version. Two helpers find a row by its version and reduce
 * releases to their version texts. Several expectations are exact counts and quoted sentences, so
 * adding a release or rewording a note means changing the numbers and texts here too.
 */
#include "maker/app_version.h"
#include "maker/app_release.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace app_release_table_test {

std::optional<Release> row(const char* version)
{
    // Compares the version as text, so it has to be written just as in the table. The row is
    // returned as a copy, and a version without a row gives an empty optional.
    for (const Release& release : Release::all())
        if (release.version == QLatin1String(version))
            return release;
    return std::nullopt;
}

QStringList versions(const QList<Release>& releases)
{
    QStringList result;
    for (const Release& release : releases)
        result.append(release.version);
    return result;
}

TEST(ReleaseTableTest, ThirtyFourRowsNewestFirstWithTheirNoteCounts)
{
    const QList<Release>& all = Release::all();
    ASSERT_EQ(all.size(), 34);
    EXPECT_EQ(all.first().version, QStringLiteral("0.5.1"));
    EXPECT_EQ(all.last().version, QStringLiteral("0.1.0"));
    // Writing i + 1 < size keeps the pair inside the list. Versions must strictly fall, which also
    // rules out duplicates, while dates may be equal for two releases on one day.
    for (qsizetype i = 0; i + 1 < all.size(); ++i) {
        EXPECT_TRUE(isNewer(all[i].version, all[i + 1].version)) << all[i].version.toStdString();
        EXPECT_GE(all[i].date, all[i + 1].date) << all[i].version.toStdString();
    }
    // A sample of rows, not the whole table. 0.1.12 has no notes but is still a row, unlike a
    // version that is missing.
    const std::pair<const char*, qsizetype> counts[] = {{"0.5.1", 10}, {"0.5.0", 16}, {"0.4.1", 2}, {"0.4.0", 19},
        {"0.3.0", 18}, {"0.2.1", 1}, {"0.2.0", 12}, {"0.1.24", 2}, {"0.1.23", 5}, {"0.1.13", 5}, {"0.1.12", 0},
        {"0.1.0", 4}};
    for (const auto& [version, notes] : counts) {
        const std::optional<Release> release = row(version);
        // Ends the test if the row is missing, because the next line reads through the optional.
        ASSERT_TRUE(release) << version;
        EXPECT_EQ(release->notes.size(), notes) << version;
    }
    for (const Release& release : all) {
        // Parsing is strict, so an impossible day fails. The fixed year-month-day form is also
        // what lets the dates above be compared as plain text.
        EXPECT_TRUE(QDate::fromString(release.date, QStringLiteral("yyyy-MM-dd")).isValid())
            << release.date.toStdString();
        EXPECT_FALSE(release.title.isEmpty());
        EXPECT_TRUE(release.earlier.isEmpty());
    }
    EXPECT_EQ(row("0.5.0")->title, QStringLiteral("A quieter Inbox, and your own changes"));
    // Positions count from zero, so this is the fourteenth of the sixteen notes.
    EXPECT_EQ(row("0.5.0")->notes.at(13),
        QStringLiteral("Fixed: changed lines starting with \"--\" or \"++\" were missing from diffs, and an empty line "
                       "showed at the end."));
    EXPECT_FALSE(row("0.1.27")) << "a version between rows has none";
}

TEST(ReleaseTableTest, OnlyThreeReleasesHaveHighlightsAndEachLeadsSomewhere)
{
    for (const Release& release : Release::all()) {
        const qsizetype expected = release.version == QLatin1String("0.5.0")                         ? 4
            : release.version == QLatin1String("0.4.0") || release.version == QLatin1String("0.3.0") ? 3
                                                                                                     : 0;
        EXPECT_EQ(release.highlights.size(), expected) << release.version.toStdString();
        // The two helpers below read the place without asking whether there is one, so this has to
        // hold for them.
        for (const Highlight& highlight : release.highlights)
            EXPECT_TRUE(highlight.place.has_value()) << highlight.title.toStdString();
    }
    const auto docsPage = [](const Highlight& highlight) {
        const auto* docs = std::get_if<HighlightDocs>(&*highlight.place);
        // Gives an empty text when the highlight leads somewhere other than the docs, so a wrong
        // kind of place fails the comparison instead of crashing. The page is returned as a copy,
        // since callers pass highlights of a temporary row that is gone after the statement.
        return docs ? docs->page : QString();
    };
    const auto codeTarget = [](const Highlight& highlight) {
        const auto* code = std::get_if<HighlightCode>(&*highlight.place);
        return code ? std::optional(code->target) : std::nullopt;
    };
    // The newest release with highlights, though not the first row: 0.5.1 is newer and has none.
    const Release newest = *row("0.5.0");
    EXPECT_EQ(newest.highlights.first().title, QStringLiteral("A quieter Inbox"));
    EXPECT_EQ(docsPage(newest.highlights.at(3)), QStringLiteral("ask-code"));
    // The part after the # names a section within the docs page.
    EXPECT_EQ(docsPage(row("0.4.0")->highlights.at(1)), QStringLiteral("inbox#merging-dependency-updates-together"));
    EXPECT_EQ(codeTarget(row("0.4.0")->highlights.at(2)), CodeTarget::actions());
    EXPECT_EQ(docsPage(row("0.3.0")->highlights.at(0)), QStringLiteral("merging#resolving-conflicts"));
    EXPECT_EQ(codeTarget(row("0.3.0")->highlights.at(1)), CodeTarget::security());
    EXPECT_EQ(codeTarget(row("0.3.0")->highlights.at(2)), CodeTarget::releases());
}

TEST(ReleaseTableTest, TextsNameThisDesktopsKeysAndParts)
{
    // Keys as pressed here, and the desktop's own names for its parts.
    const QRegularExpression foreign(QStringLiteral("[⌘⌥⇧]|macOS|\\bMac\\b|Spotlight|menu bar|MDM|\\.pkg"));
    for (const Release& release : Release::all()) {
        // A copy, so adding the title and highlight texts leaves the table itself untouched.
        QStringList texts = release.notes;
        texts.append(release.title);
        for (const Highlight& highlight : release.highlights)
            texts << highlight.title << highlight.detail;
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
    }
    EXPECT_TRUE(row("0.1.24")->notes.at(1).startsWith(QStringLiteral("Read how Quillmore works ")));
    EXPECT_EQ(row("0.2.0")->notes.at(9),
        QStringLiteral("Send us feedback from Help › Send Feedback. It shows exactly what's sent with your message."));
}

TEST(ReleaseTableTest, ReleasesUpToAVersion)
{
    EXPECT_EQ(Release::upTo(QStringLiteral("0.5.1")).size(), 34);
    EXPECT_EQ(versions(Release::upTo(QStringLiteral("0.2.0"))).first(), QStringLiteral("0.2.0"));
    // Six of the 34 rows are newer than 0.2.0, namely 0.5.1, 0.5.0, 0.4.1, 0.4.0, 0.3.0 and 0.2.1,
    // which leaves 28 with 0.2.0 itself included.
    EXPECT_EQ(Release::upTo(QStringLiteral("0.2.0")).size(), 28);
    // A beta sorts before its final release, so 0.2.1-beta.1 doesn't reach the 0.2.1 row and gives
    // the same list as 0.2.0.
    EXPECT_EQ(
        versions(Release::upTo(QStringLiteral("0.2.1-beta.1"))), versions(Release::upTo(QStringLiteral("0.2.0"))));
    EXPECT_EQ(versions(Release::upTo(QStringLiteral("0.2.0"))).last(), QStringLiteral("0.1.0"));
    // "0" lies below the oldest row, 0.1.0, and gives an empty list.
    EXPECT_TRUE(Release::upTo(QStringLiteral("0")).isEmpty());
}

} // namespace app_release_table_test
} // namespace
