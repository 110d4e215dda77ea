/*
 * Drives a BatchComposer through mouse and key events and checks what it searches for, which rows
 * it shows and what it hands over on start. The search callback logs each request in `asked` and
 * replies with whatever `answer` holds at that moment, while the start callback copies its
 * arguments into the `started…` fields. Showing the composer sets off the first search, so a test
 * changes `answer` before the event it should affect, and runs the event loop before it looks at
 * the rows.
 */
#include "ui/batches/batch_composer.h"

#include "batches/batch_composer_state.h"
#include "model/overlays.h"
#include "support/manual_clock.h"
#include "support/ui_snapshot.h"
#include "ui/batches/tick_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/send_pill.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Conversation pull(const QString& repo, qint64 number, const QString& title, const QString& author)
{
    Conversation c;
    c.repo = repo;
    c.number = number;
    c.title = title;
    c.author = author;
    c.state = QStringLiteral("open");
    c.isPR = true;
    return c;
}

class BatchComposerTest : public ::testing::Test {
protected:
    BatchComposerTest()
    {
        auto* state = new BatchComposerState({
            .search = [this](QString query, std::optional<QString> scope) -> QCoro::Task<BatchComposerState::Found> {
                // The bar parts the query from the scope. Without a scope the entry simply ends in
                // the bar, as in "author:app/dependabot|".
                asked.append(query + u'|' + scope.value_or(QString()));
                // Returning a copy leaves the member intact, so later searches get the same reply
                // until a test changes it.
                BatchComposerState::Found answer = this->answer;
                co_return answer;
            },
            .start =
                [this](const QString& ask, const QString& query, int atOnce, const QList<Batch::Item>& items) {
                    startedAsk = ask;
                    startedQuery = query;
                    startedAtOnce = atOnce;
                    startedItems = items;
                },
            .agent = [] { return std::optional(QStringLiteral("claude")); },
            .repos = [] { return QList<GHRepo>{}; },
        });
        composer = new BatchComposer(state, {.overlays = overlays, .anyBatch = [] { return false; }, .cancel = [] {}});
        composer->resize(760, 460);
    }
    // The composer goes first, in the destructor's body, while `overlays` and the fields its
    // callbacks write to still exist.
    ~BatchComposerTest() override { delete composer; }

    void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QApplication::processEvents();
    }

    // Must stay above `overlays`, which is constructed from it: members are initialised in the
    // order they are declared.
    ManualClock clock;
    Overlays overlays{clock};
    // An empty value stands for a failed search. The fixture starts with three pull requests from
    // two repositories.
    BatchComposerState::Found answer = QList{
        pull("octo/site", 41, "Bump postcss from 8.4.21 to 8.4.31", "dependabot[bot]"),
        pull("octo/site", 44, "Bump the npm group across 1 directory with 6 updates", "dependabot[bot]"),
        pull("acme/api", 7, "Bump golang.org/x/net from 0.17.0 to 0.23.0", "dependabot[bot]"),
    };
    QStringList asked;
    QString startedAsk;
    QString startedQuery;
    int startedAtOnce = 0;
    QList<Batch::Item> startedItems;
    BatchComposer* composer = nullptr;
};

TEST_F(BatchComposerTest, SearchesWhenShownTicksRowsAndStartsWithTheKey)
{
    composer->show();
    QApplication::processEvents();
    ASSERT_EQ(asked, QStringList{"author:app/dependabot|"});
    // Three pull requests make four rows, because row 0 stands for the whole set. Row 2 is
    // therefore #44, and unticking it also turns row 0's box off, leaving #41 and #7 to start.
    ASSERT_EQ(composer->resultRows().size(), 4);
    EXPECT_EQ(composer->startButton()->text(), "start 3");

    click(composer->resultRows()[2]);
    EXPECT_FALSE(composer->resultRows()[2]->findChild<TickBox*>()->isOn());
    EXPECT_FALSE(composer->resultRows()[0]->findChild<TickBox*>()->isOn());

    composer->askField()->setFocus();
    QTest::keyClicks(composer->askField(), QStringLiteral("bump and fix the build"));
    EXPECT_TRUE(composer->startButton()->ready());
    saveSnapshot(*composer, QStringLiteral("batches"), QStringLiteral("composer-results"));

    QTest::keyClick(composer->askField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(startedAsk, "bump and fix the build");
    // The start callback gets a readable description of the search, not the query text that
    // `asked` recorded.
    EXPECT_EQ(startedQuery, "dependency updates · all your repositories");
    EXPECT_EQ(startedAtOnce, 2);
    ASSERT_EQ(startedItems.size(), 2);
    EXPECT_EQ(startedItems[0].id(), "octo/site#41");
    EXPECT_EQ(startedItems[1].id(), "acme/api#7");
}

TEST_F(BatchComposerTest, ASearchCutShortSaysSoUnderItsRows)
{
    // Looks the label up afresh on each call, and gives an empty string when there is no such
    // label.
    const auto shortfall = [this]() -> QString {
        const auto* line = composer->findChild<KitLabel*>(QStringLiteral("searchShortfall"));
        return line ? line->givenText() : QString();
    };
    composer->show();
    QApplication::processEvents();
    EXPECT_EQ(shortfall(), QString()) << "every match was read";

    // The same three pull requests come back, so the row count stays at 4 and only the line under
    // the rows changes.
    answer = BatchSearch(answer->pulls, QStringLiteral("100 of 250 matches: narrow the search to find the others"));
    QTest::keyClicks(composer->queryField(), QStringLiteral(" label:deps"));
    QTest::keyClick(composer->queryField(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(composer->resultRows().size(), 4);
    EXPECT_EQ(shortfall(), QStringLiteral("100 of 250 matches: narrow the search to find the others"));
}

TEST_F(BatchComposerTest, TypingDoesNotSearchUntilReturnAndFailuresSaySo)
{
    composer->show();
    QApplication::processEvents();
    // The first search has already been answered, so this affects only the next one, which Return
    // sets off.
    answer.reset();
    QTest::keyClicks(composer->queryField(), QStringLiteral(" label:deps"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(composer->resultRows().size(), 4) << "the last answer stays until a new one";
    QTest::keyClick(composer->queryField(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], "author:app/dependabot label:deps|");
    // A failed search also takes away the row for the whole set, so the count falls from 4 to 0.
    EXPECT_TRUE(composer->resultRows().isEmpty());
    EXPECT_FALSE(composer->startButton()->ready());
}

} // namespace
