/*
 * Checks how nominal font sizes scale at four text-size levels and how the chosen level is kept in
 * a defaults store. The scaling tests call scaleFontSize directly with levels 0 to 3. The level
 * tests write JSON into a temporary directory, open a Defaults on that file and put a TextSize
 * over it, so a value travels from file through store to index, and setIndex sends it back.
 */
#include "ui/kit/text_size.h"

#include "platform/defaults.h"

#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace text_size_test {

TEST(ScaleFontSize, TheTableOfNominalSizesAtEveryLevel)
{
    struct Row {
        double size;
        double levels[4];
    };
    const Row rows[] = {
        {9, {9.0, 9.0, 9.0, 10.0}},
        {10, {10.0, 10.0, 10.0, 11.0}},
        {10.5, {10.5, 10.5, 10.5, 11.5}},
        {11, {10.5, 10.5, 11.0, 12.0}},
        {11.5, {10.5, 10.5, 11.5, 12.5}},
        {12, {10.5, 11.0, 12.0, 13.0}},
        {12.5, {11.0, 11.5, 12.5, 14.0}},
        {13, {11.0, 12.0, 13.0, 14.5}},
        {13.5, {11.5, 12.5, 13.5, 15.0}},
        {14, {12.0, 13.0, 14.0, 15.5}},
        {15, {13.0, 14.0, 15.0, 16.5}},
        {17, {14.5, 16.0, 17.0, 18.5}},
        {24, {20.5, 22.5, 24.0, 26.5}},
    };
    for (const Row& row : rows) {
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(scaleFontSize(row.size, level), row.levels[level]) << row.size << " at level " << level;
    }
}

TEST(ScaleFontSize, NeverShrinksBelowTheFloor)
{
    for (int level = 0; level < 4; ++level) {
        // Steps of 0.5 are exact in binary, so the loop does reach 17. A size already under the
        // floor is held to itself: 9 may not go below 9, while 13 may not go below 10.5.
        for (double size = 9; size <= 17; size += 0.5)
            EXPECT_GE(scaleFontSize(size, level), std::min(10.5, size)) << size << " at level " << level;
    }
}

class TextSizeLevel : public ::testing::Test {
protected:
    std::unique_ptr<Defaults> storeWith(const char* json)
    {
        QFile file(dir.filePath(QStringLiteral("defaults.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
        file.close();
        return std::make_unique<Defaults>(file.fileName());
    }
    QTemporaryDir dir;
};

TEST_F(TextSizeLevel, ReadsAWholeNumberClampedAndAnythingElseAsTheDefault)
{
    const struct {
        const char* stored;
        int level;
    } cases[] = {
        {"{}", 1},
        {R"({"textSize": 0})", 0},
        {R"({"textSize": 3})", 3},
        {R"({"textSize": 7})", 3},
        {R"({"textSize": -2})", 0},
        {R"({"textSize": "2"})", 1},
        {R"({"textSize": 2.5})", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextSize(*storeWith(c.stored)).index(), c.level) << c.stored;
    }
}

TEST_F(TextSizeLevel, EveryAssignmentIsStoredButOnlyAChangeIsSignalled)
{
    // The stored 7 reads as index 3, so setIndex(3) changes nothing to signal, yet it must still
    // replace the 7 in the store.
    const auto store = storeWith(R"({"textSize": 7})");
    Defaults& defaults = *store;
    TextSize size(defaults);
    QSignalSpy changes(&size, &TextSize::indexChanged);

    size.setIndex(3);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(defaults.value(QStringLiteral("textSize")), QJsonValue(3));

    size.setIndex(0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(size.index(), 0);
    // A second Defaults on the same path shows that the 0 reached the file; the fallback of -1
    // cannot be mistaken for it.
    EXPECT_EQ(Defaults(defaults.filePath()).integer(QStringLiteral("textSize"), -1), 0);
}

} // namespace text_size_test
} // namespace
