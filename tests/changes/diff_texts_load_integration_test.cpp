/*
 * Tests how DiffTextsLoad fetches diff texts from a clone, for one change or for the whole list,
 * and how it reloads when the status is refreshed. Some tests let it run real git diffs; the
 * others pass in a fetch that hangs until the test releases it, which makes the order of the
 * answers exact. The load starts on construction, so files must be written and the status
 * refreshed before it is created.
 */
#include "changes/diff_texts_load.h"
#include "changes/shown_diff.h"
#include "support/clone_fixture.h"

#include <QAction>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DiffTextsLoadTest : public CloneFixture {
protected:
    // The texts a held fetch gives, released one by one in any order.
    struct Held {
        // An action: a signal of its own without Qt's private tag, which the awaiting can't bind.
        std::unique_ptr<QAction> gate = std::make_unique<QAction>();
        QString text;
    };

    // Both parameters are taken by value, so they live in the coroutine's own frame after the
    // caller has returned. A QCoro task starts running at once and is already waiting on the
    // signal when the fetch returns, so a release right afterwards isn't missed.
    static QCoro::Task<QString> heldFetch(QPointer<QAction> gate, QString text)
    {
        co_await qCoro(gate.data(), &QAction::triggered);
        co_return text;
    }

    // Each call adds an entry to the list and numbers its text by the calls before it: "text 0",
    // then "text 1". The list is captured by reference, so tests declare it before the load that
    // uses it.
    DiffTextsLoad::Fetch holding(QList<std::shared_ptr<Held>>& calls, const QString& text)
    {
        return [&calls, text](GitChange) {
            auto held = std::make_shared<Held>();
            held->text = text + QString::number(calls.size());
            calls.append(held);
            return heldFetch(QPointer<QAction>(held->gate.get()), held->text);
        };
    }
    static void release(const std::shared_ptr<Held>& held) { held->gate->trigger(); }

    ShownDiff loaded(const GitChange& change)
    {
        DiffTextsLoad load(*copy, change);
        EXPECT_TRUE(waitUntil([&] { return load.text().has_value(); }));
        // If the wait runs out, an empty text is parsed: the test fails through its checks instead
        // of reading a missing value.
        return ShownDiff::of(load.text().value_or(QString()));
    }

    // Picks the texts of one kind of line, so tests can compare them without the context lines
    // around them.
    static QStringList texts(const ShownDiff& shown, QLatin1String kind)
    {
        QStringList out;
        for (const DiffLine& line : shown.lines) {
            if (line.kind == kind)
                out.append(line.text);
        }
        return out;
    }
};

TEST_F(DiffTextsLoadTest, LoadsTheDiffOfEachKindOfChange)
{
    // Committed first, because git can only report a rename for a file it already knows.
    write(QStringLiteral("docs/guide.txt"), "alpha\nbeta\ngamma\ndelta\n");
    commitAll(QStringLiteral("guide"));
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    write(QStringLiteral("notes.txt"), "fresh\n");
    // Removed from disk but not from the index, so the deletion is an unstaged change.
    QFile::remove(clonePath + QStringLiteral("/README.md"));
    git({QStringLiteral("mv"), QStringLiteral("docs/guide.txt"), QStringLiteral("docs/manual.txt")});
    // Four of the five lines stay the same, enough for git to pair the files as a rename rather
    // than a deletion and a new file. Adding it below puts move and edit into one staged change.
    write(QStringLiteral("docs/manual.txt"), "alpha\nbeta\ngamma\ndelta\nepsilon\n");
    git({QStringLiteral("add"), QStringLiteral("docs/manual.txt")});
    refresh();

    const ShownDiff modified = loaded(unstagedChange(QStringLiteral("src/app.txt")));
    EXPECT_EQ(texts(modified, DiffKind::del), QStringList{QStringLiteral("two")});
    EXPECT_EQ(texts(modified, DiffKind::add), QStringList{QStringLiteral("TWO")});

    const ShownDiff untracked = loaded(unstagedChange(QStringLiteral("notes.txt")));
    EXPECT_EQ(texts(untracked, DiffKind::add), QStringList{QStringLiteral("fresh")});
    EXPECT_EQ(untracked.counts, (LineCounts{1, 0}));

    const ShownDiff deleted = loaded(unstagedChange(QStringLiteral("README.md")));
    EXPECT_EQ(texts(deleted, DiffKind::del), QStringList{QStringLiteral("# Site")});

    const GitChange renamed = stagedChange(QStringLiteral("docs/manual.txt"));
    EXPECT_EQ(renamed.kind, GitChange::Kind::renamed);
    const ShownDiff moved = loaded(renamed);
    EXPECT_EQ(texts(moved, DiffKind::file), QStringList{QStringLiteral("docs/manual.txt")});
    EXPECT_EQ(texts(moved, DiffKind::add), QStringList{QStringLiteral("epsilon")});
}

TEST_F(DiffTextsLoadTest, ReloadsOnEveryTickAndKeepsTheOldTextMeanwhile)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    QList<std::shared_ptr<Held>> calls;
    DiffTextsLoad load(*copy, unstagedChange(QStringLiteral("src/app.txt")), holding(calls, QStringLiteral("text ")));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(load.text(), std::nullopt);
    release(calls[0]);
    ASSERT_TRUE(waitUntil([&] { return load.text().has_value(); }));
    EXPECT_EQ(load.text(), QStringLiteral("text 0"));

    // Nothing changed on disk, yet the refresh alone must start a second fetch. The first text
    // stays readable until that one answers.
    refresh();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(load.text(), QStringLiteral("text 0"));
    release(calls[1]);
    ASSERT_TRUE(waitUntil([&] { return load.text() == QStringLiteral("text 1"); }));
}

TEST_F(DiffTextsLoadTest, AnOvertakenLoadNeverStoresItsText)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    QList<std::shared_ptr<Held>> calls;
    DiffTextsLoad load(*copy, unstagedChange(QStringLiteral("src/app.txt")), holding(calls, QStringLiteral("text ")));
    int stored = 0;
    // Connecting after construction misses nothing, since the first fetch is still held.
    QObject::connect(&load, &DiffTextsLoad::loaded, [&] { ++stored; });
    refresh();
    ASSERT_EQ(calls.size(), 2);

    // The newer fetch answers first and the older one last; without a guard, "text 0" would
    // overwrite "text 1".
    release(calls[1]);
    ASSERT_TRUE(waitUntil([&] { return stored == 1; }));
    release(calls[0]);
    // Gives the late answer time to arrive, otherwise the checks below could pass before it was
    // handled.
    QCoreApplication::processEvents();
    settleChanges();
    EXPECT_EQ(load.text(), QStringLiteral("text 1"));
    EXPECT_EQ(stored, 1);
}

TEST_F(DiffTextsLoadTest, TheListLoadsTheFirstSixtyChangesAsAWhole)
{
    // With maxFiles at 60 this writes file00 to file60, and the staged file makes 62 changes. One
    // staged file plus file00 to file58 fill the limit. Two-digit numbers keep the order by name
    // equal to the order by number.
    for (int i = 0; i < DiffTextsLoad::maxFiles + 1; ++i)
        write(QStringLiteral("new/file%1.txt").arg(i, 2, 10, QLatin1Char('0')), "text\n");
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    refresh();
    DiffTextsLoad load(*copy);
    // Waiting for the first text is enough because the list is stored in one go; texts arriving
    // singly would fail the size check.
    ASSERT_TRUE(waitUntil([&] { return !load.texts().isEmpty(); }, 60000));
    EXPECT_EQ(load.texts().size(), DiffTextsLoad::maxFiles);
    // Staged first: the staged file is in, the last untracked one is not.
    EXPECT_TRUE(load.texts().contains(QStringLiteral("s:src/app.txt")));
    EXPECT_TRUE(load.texts().contains(QStringLiteral("w:new/file58.txt")));
    EXPECT_FALSE(load.texts().contains(QStringLiteral("w:new/file59.txt")));
    EXPECT_FALSE(load.texts().contains(QStringLiteral("w:new/file60.txt")));
}

}
