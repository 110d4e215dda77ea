/*
 * Feeds hand-made log lines to the mission log widget and checks which rows come out, how tall
 * they get and what text they keep. The first test takes the whole path: the lines and a set of
 * opened groups go through the row builder into the widget, and a click comes back as a signal
 * that changes the set and builds the rows again. The second hands single rows straight to the
 * widget, so grouping plays no part in it. Both fix the width before the rows are set, because
 * wrapping and heights depend on it.
 */
#include "ui/missions/mission_log_rows.h"

#include "support/ui_snapshot.h"
#include "ui/markdown/markdown_view.h"
#include "ui/missions/mission_line_row.h"
#include "support/shell_fixture.h"

#include <QLabel>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_log_rows_ui_test {

using Kind = MissionLine::Kind;

// Gives the line a fresh id on each call. Groups are opened and closed by the id of a line, so two
// lines sharing one would be confused.
MissionLine line(Kind kind, const QString& text)
{
    return MissionLine{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), text, kind, std::nullopt};
}

class MissionLogRowsTest : public ShellFixture { };

TEST_F(MissionLogRowsTest, RowsOfARunAndAGroupThatOpensOnClick)
{
    // Built once and reused by each redraw, so the ids stay the same and an opened group is found
    // again. The five steps between the first prompt and the agent's words form the group clicked
    // below.
    const QList<MissionLine> log{
        line(Kind::prompt, QStringLiteral("The login page submits twice when Enter is pressed quickly. Fix it.")),
        line(Kind::step, QStringLiteral("Claude Code started · model opus")),
        line(Kind::step, QStringLiteral("read src/login.ts")),
        line(Kind::step, QStringLiteral("grep onSubmit")),
        line(Kind::step, QStringLiteral("edit src/login.ts")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::agent,
            QStringLiteral("The handler ran on every key press; it now ignores a second submit while "
                           "the first is on its way.")),
        line(Kind::success, QStringLiteral("finished · 1 file changed")),
        line(Kind::prompt, QStringLiteral("Add a test for it")),
        line(Kind::step, QStringLiteral("Claude Code started · model opus")),
        line(Kind::step, QStringLiteral("write test/login.test.ts")),
        line(Kind::error, QStringLiteral("npm test failed: 1 failing")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::agent, QStringLiteral("Looking at the failing case.")),
    };
    // The test holds which groups are open; the widget reports a click and waits for new rows.
    QSet<QUuid> opened;
    auto* rows = new MissionLogRows;
    rows->setFixedWidth(560);
    const auto show = [&] { rows->setRows(MissionLog::rows(log, true, opened)); };
    QObject::connect(rows, &MissionLogRows::groupToggled, rows, [&](QUuid first) {
        // remove() returns false when the id wasn't in the set, so a first click inserts it and a
        // second takes it out again.
        if (!opened.remove(first))
            opened.insert(first);
        show();
    });
    show();
    place(rows);
    const QStringList ids = rows->rowIds();
    // Stops the test before ids[1] could read past the end of a shorter list.
    ASSERT_GE(ids.size(), 2);
    EXPECT_TRUE(ids[1].startsWith(QStringLiteral("steps-")));
    saveSnapshot(*rows, QStringLiteral("missions"), QStringLiteral("log-rows"));

    // Row ids double as object names, which is how findChild reaches the group. ids[0] is the
    // prompt, ids[1] its steps.
    click(rows->findChild<QWidget*>(ids[1]));
    QApplication::processEvents();
    EXPECT_EQ(rows->rowIds().size(), ids.size() + 5) << "the group's five lines, nested";
    saveSnapshot(*rows, QStringLiteral("missions"), QStringLiteral("log-rows-open"));
}

// A line is shown whole however long: other kinds wrap and can be selected,
// the agent's words stay Markdown with all their text.
TEST_F(MissionLogRowsTest, LongLinesWrapWholeAndTheAgentsWordsKeepAllTheirText)
{
    // 17 characters and 12 times 28 make 353, too many for one line at a width of 560.
    const QString failure =
        QStringLiteral("npm test failed: ") + QStringLiteral("expected submit to run once ").repeated(12);
    // 36 characters 20 times make 720, all in one paragraph. The length check below counts
    // characters, while the fold checked at the end goes by blocks.
    const QString words = QStringLiteral("The handler ran on every key press. ").repeated(20);
    ASSERT_GT(words.size(), 400);
    const MissionLine error = line(Kind::error, failure);
    const MissionLine agent = line(Kind::agent, words);
    const MissionLine step = line(Kind::step, QStringLiteral("read src/login.ts"));
    auto* rows = new MissionLogRows;
    rows->setFixedWidth(560);
    rows->setRows({MissionLog::Single{error, false}, MissionLog::Single{agent, true}, MissionLog::Single{step, false}});
    place(rows);
    // The indexes below rely on the rows being found in the order they were set: 0 the failure, 1
    // the agent's words, 2 the short step.
    const QList<MissionLineRow*> shown = rows->findChildren<MissionLineRow*>();
    ASSERT_EQ(shown.size(), 3);

    QLabel* wrapped = shown[0]->textLabel();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->text(), failure);
    EXPECT_TRUE(wrapped->wordWrap());
    EXPECT_TRUE(wrapped->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // The short step serves as the measure of a one-line row, so no pixel height depends on the
    // font.
    EXPECT_GT(shown[0]->height(), 2 * shown[2]->height()) << "the failure takes the lines it needs";
    wrapped->setSelection(0, int(failure.size()));
    EXPECT_EQ(wrapped->selectedText(), failure);

    // The agent's row has no label at all; its text lives in a Markdown view, so callers of
    // textLabel() must expect null.
    EXPECT_EQ(shown[1]->textLabel(), nullptr);
    auto* markdown = shown[1]->findChild<MarkdownView*>();
    ASSERT_NE(markdown, nullptr);
    EXPECT_EQ(markdown->text(), words);
    EXPECT_EQ(markdown->foldLabel(), QString()) << "one paragraph is far from 400 blocks";
    saveSnapshot(*rows, QStringLiteral("missions"), QStringLiteral("log-rows-long"));
}

} // namespace mission_log_rows_ui_test
} // namespace
