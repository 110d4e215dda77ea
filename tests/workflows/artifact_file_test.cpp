/*
 * Checks how the name of a build artifact becomes a file name and how its zip is then saved into
 * Downloads. A table runs safeArtifactFileName() over awkward names, from path separators to
 * characters of several bytes, and a second test covers the numbers given to copies. The
 * SaveArtifact fixture then writes source files into a temporary folder, hands them to
 * saveArtifactToDownloads() and looks at what lands in Downloads. Together they hold the rules
 * that a name stays one file inside the folder, that a file already there is not replaced, and
 * that a failure leaves nothing behind.
 */
#include "workflows/artifact_file.h"

#include "github/github_downloads.h"

#include "support/task_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace artifact_file_test {

struct NameCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QString artifact;
    // Empty means that the name is refused, as nothing usable is left of it.
    std::optional<QString> file;
};

class SafeArtifactFileName : public testing::TestWithParam<NameCase> { };

TEST_P(SafeArtifactFileName, MakesOneHarmlessName)
{
    EXPECT_EQ(safeArtifactFileName(GetParam().artifact), GetParam().file);
}

// Separators and control characters turn into underscores, direction marks vanish, and leading
// dots are dropped after that: ../../x becomes .._.._x and then _.._x. The length cases count
// UTF-8 bytes, up to 255 with the ending: 251 letters and .zip fit exactly, while 200 two-byte
// characters are cut to 125, as 250 + 4 is 254 and one more would make 256. Characters are kept
// whole, so 62 four-byte ones remain and a pair that would end at byte 258 is dropped entirely.
INSTANTIATE_TEST_SUITE_P(Table, SafeArtifactFileName,
    testing::Values(NameCase{"plain", QStringLiteral("coverage report"), QStringLiteral("coverage report.zip")},
        NameCase{"climbing_path", QStringLiteral("../../x"), QStringLiteral("_.._x.zip")},
        NameCase{"backslashes", QStringLiteral("a\\b"), QStringLiteral("a_b.zip")},
        NameCase{"hidden", QStringLiteral(".bashrc"), QStringLiteral("bashrc.zip")},
        NameCase{"many_leading_dots", QStringLiteral("...x.y"), QStringLiteral("x.y.zip")},
        NameCase{"line_break_and_tab", QStringLiteral("a\nb\tc\rd"), QStringLiteral("a_b_c_d.zip")},
        NameCase{
            "nul_and_delete", QStringLiteral("a") + QChar(0) + QStringLiteral("b\x7f"), QStringLiteral("a_b_.zip")},
        NameCase{"unicode_kept", QStringLiteral("résumé ✓"), QStringLiteral("résumé ✓.zip")},
        NameCase{"empty", QString(), std::nullopt}, NameCase{"dot", QStringLiteral("."), std::nullopt},
        NameCase{"dot_dot", QStringLiteral(".."), std::nullopt},
        NameCase{"separator_alone", QStringLiteral("/"), QStringLiteral("_.zip")},
        NameCase{"right_to_left_override", QStringLiteral("invoice\u202Egpj"), QStringLiteral("invoicegpj.zip")},
        NameCase{"every_direction_mark",
            QStringLiteral("a\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u061Cb"),
            QStringLiteral("ab.zip")},
        NameCase{"direction_mark_before_a_dot", QStringLiteral("\u2067.bashrc"), QStringLiteral("bashrc.zip")},
        NameCase{"direction_marks_alone", QStringLiteral("\u202E\u2066"), std::nullopt},
        NameCase{"joiner_kept", QStringLiteral("\U0001F469\u200D\U0001F4BB"),
            QStringLiteral("\U0001F469\u200D\U0001F4BB.zip")},
        NameCase{"fits_exactly", QString(251, u'a'), QString(251, u'a') + QStringLiteral(".zip")},
        NameCase{"too_long", QString(300, u'a'), QString(251, u'a') + QStringLiteral(".zip")},
        NameCase{"two_byte_characters", QString(200, u'\u00e9'), QString(125, u'\u00e9') + QStringLiteral(".zip")},
        NameCase{"three_byte_characters", QString(100, u'\u20ac'), QString(83, u'\u20ac') + QStringLiteral(".zip")},
        NameCase{"surrogate_pairs", QStringLiteral("\U0001F600").repeated(70),
            QStringLiteral("\U0001F600").repeated(62) + QStringLiteral(".zip")},
        NameCase{"pair_at_the_edge", QString(250, u'a') + QStringLiteral("\U0001F600"),
            QString(250, u'a') + QStringLiteral(".zip")}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(SafeArtifactFileName, NumbersLaterCopies)
{
    EXPECT_EQ(safeArtifactFileName(QStringLiteral("build"), 2), QStringLiteral("build 2.zip"));
    // The number goes between the cleaned name and the ending, so the leading dot and the slash
    // are dealt with just as they are without a number.
    EXPECT_EQ(safeArtifactFileName(QStringLiteral(".x/y"), 13), QStringLiteral("x_y 13.zip"));
    // A long name gives way to the copy's number, never the number to the name.
    EXPECT_EQ(safeArtifactFileName(QString(300, u'a'), 2), QString(249, u'a') + QStringLiteral(" 2.zip"));
    // The ending with its number takes 9 bytes here, which leaves 255 - 9 = 246 for the name; with
    // a 2 it takes 6 and leaves 249.
    EXPECT_EQ(safeArtifactFileName(QString(300, u'a'), 9999), QString(246, u'a') + QStringLiteral(" 9999.zip"));
}

// A zip in a private temporary folder and the test home's Downloads folder,
// emptied for each test.
class SaveArtifact : public testing::Test {
protected:
    void SetUp() override
    {
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        ASSERT_TRUE(downloads.startsWith(QDir::homePath())) << "the test main points HOME at a temporary folder";
        // The folder is removed and not made again, so a test starts without one; put() or the
        // code under test has to create it.
        QDir(downloads).removeRecursively();
    }
    void TearDown() override { QDir(downloads).removeRecursively(); }

    // Each call writes a new file, starting at download-1.zip, so two saves in one test never
    // share a source. The bytes needn't form a real zip, as the tests only compare them after the
    // save. The file is closed when the function returns, before the path is used.
    QString zip(const QByteArray& bytes)
    {
        const QString path = temp.filePath(QStringLiteral("download-%1.zip").arg(++zips));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void put(const QString& name, const QByteArray& bytes)
    {
        // SetUp() has removed the folder, and opening a file for writing doesn't create its
        // parent.
        QDir().mkpath(downloads);
        QFile file(QDir(downloads).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that can't be opened apart from one that is there but empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden and System are asked for as well, so that a dotfile or a link that leads nowhere
    // would show up too. Sorting by name lets the tests compare against a fixed list.
    QStringList listing() { return QDir(downloads).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

    QTemporaryDir temp;
    QString downloads;
    int zips = 0;
};

TEST_F(SaveArtifact, NeverReplacesAFileAndCountsOn)
{
    put(QStringLiteral("build.zip"), "first");
    put(QStringLiteral("build 2.zip"), "second");
    const QString saved = finish(saveArtifactToDownloads(zip("third"), QStringLiteral("build")));
    // The plain name and the number 2 are both taken, so the search goes on to 3. The two older
    // files are read again below to show that neither was written to.
    EXPECT_EQ(saved, QDir(downloads).filePath(QStringLiteral("build 3.zip")));
    EXPECT_EQ(read(saved), "third");
    EXPECT_EQ(read(QDir(downloads).filePath(QStringLiteral("build.zip"))), "first");
    EXPECT_EQ(read(QDir(downloads).filePath(QStringLiteral("build 2.zip"))), "second");
}

TEST_F(SaveArtifact, MakesTheFolderAndKeepsHostileNamesInside)
{
    // No Downloads folder yet: it is made.
    const QString climbing = finish(saveArtifactToDownloads(zip("a"), QStringLiteral("../../x")));
    const QString hidden = finish(saveArtifactToDownloads(zip("b"), QStringLiteral(".bashrc")));
    const QString broken = finish(saveArtifactToDownloads(zip("c"), QStringLiteral("two\nlines")));
    // Comparing the whole folder shows more than the three paths would: each save made exactly one
    // file, with no temporary file left beside it.
    EXPECT_EQ(listing(),
        (QStringList{QStringLiteral("_.._x.zip"), QStringLiteral("bashrc.zip"), QStringLiteral("two_lines.zip")}));
    EXPECT_EQ(read(climbing), "a");
    EXPECT_EQ(read(hidden), "b");
    EXPECT_EQ(read(broken), "c");
    // Home is where the name would lead if its leading dot were kept and the Downloads folder were
    // left out.
    EXPECT_FALSE(QFile::exists(QDir::homePath() + QStringLiteral("/.bashrc")));
}

TEST_F(SaveArtifact, AVeryLongNameIsSavedShortened)
{
    // Comes to 200 × 2 + 10 × 4 = 440 bytes, so the cut falls among the two-byte characters and
    // none of the four-byte ones remains.
    const QString name = QStringLiteral("\u00e9").repeated(200) + QStringLiteral("\U0001F600").repeated(10);
    const QString first = finish(saveArtifactToDownloads(zip("one"), name));
    const QString second = finish(saveArtifactToDownloads(zip("two"), name));
    EXPECT_EQ(read(first), "one");
    EXPECT_EQ(read(second), "two");
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("\u00e9").repeated(125) + QStringLiteral(".zip"));
    // The second copy needs 6 bytes for its ending, and 255 - 6 = 249 holds 124 two-byte
    // characters, one fewer than in the first copy.
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("\u00e9").repeated(124) + QStringLiteral(" 2.zip"));
}

TEST_F(SaveArtifact, ALinkInTheWayIsNotFollowed)
{
    QDir().mkpath(downloads);
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
    // The link's target is never created. QFile::exists() follows links and calls such a name
    // free, and writing through it would create the target, so the name has to be taken in a way
    // that sees the link itself.
    ASSERT_TRUE(QFile::link(elsewhere, QDir(downloads).filePath(QStringLiteral("logs.zip"))));
    const QString saved = finish(saveArtifactToDownloads(zip("zip"), QStringLiteral("logs")));
    EXPECT_EQ(saved, QDir(downloads).filePath(QStringLiteral("logs 2.zip")));
    // Had the save gone through the link, the target would exist now.
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(SaveArtifact, RefusedNamesAndFailuresLeaveNothing)
{
    // Three dots are refused along with the special names, since dropping leading dots leaves
    // nothing of them.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("...")}) {
        const QString source = zip("z");
        const DownloadFileError error = failureOf<DownloadFileError>(saveArtifactToDownloads(source, name));
        EXPECT_TRUE(error.description().contains(QStringLiteral("can't be used as a file name"))) << name.toStdString();
        // The download is still in its place after a refusal, so it isn't lost because of its
        // name.
        EXPECT_TRUE(QFile::exists(source));
    }
    // A download that can't be read takes its reserved name away again.
    const DownloadFileError missing = failureOf<DownloadFileError>(
        saveArtifactToDownloads(temp.filePath(QStringLiteral("gone.zip")), QStringLiteral("build")));
    EXPECT_FALSE(missing.description().isEmpty());
    // Covers the whole test: neither the refused names nor the unreadable source may leave a file,
    // not even an empty one that held the name.
    EXPECT_TRUE(listing().isEmpty());
}

}
}
