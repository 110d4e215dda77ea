#include "ui/missions/mission_log_rows.h"

#include "support/ui_snapshot.h"
#include "ui/shell/shell_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_log_rows_ui_test {

using Kind = MissionLine::Kind;

MissionLine line(Kind kind, const QString& text)
{
    return MissionLine {QUuid::createUuid(), QDateTime::currentDateTimeUtc(), text, kind, std::nullopt};
}

class MissionLogRowsTest : public ShellFixture {};

TEST_F(MissionLogRowsTest, RowsOfARunAndAGroupThatOpensOnClick)
{
    const QList<MissionLine> log {
        line(Kind::prompt, QStringLiteral("The login page submits twice when Enter is pressed quickly. Fix it.")),
        line(Kind::step, QStringLiteral("Claude Code started · model opus")),
        line(Kind::step, QStringLiteral("read src/login.ts")),
        line(Kind::step, QStringLiteral("grep onSubmit")),
        line(Kind::step, QStringLiteral("edit src/login.ts")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::agent, QStringLiteral("The handler ran on every key press; it now ignores a second submit while "
                                         "the first is on its way.")),
        line(Kind::success, QStringLiteral("finished · 1 file changed")),
        line(Kind::prompt, QStringLiteral("Add a test for it")),
        line(Kind::step, QStringLiteral("Claude Code started · model opus")),
        line(Kind::step, QStringLiteral("write test/login.test.ts")),
        line(Kind::error, QStringLiteral("npm test failed: 1 failing")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::agent, QStringLiteral("Looking at the failing case.")),
    };
    QSet<QUuid> opened;
    auto* rows = new MissionLogRows;
    rows->setFixedWidth(560);
    const auto show = [&] { rows->setRows(MissionLog::rows(log, true, opened)); };
    QObject::connect(rows, &MissionLogRows::groupToggled, rows, [&](QUuid first) {
        if (!opened.remove(first))
            opened.insert(first);
        show();
    });
    show();
    place(rows);
    const QStringList ids = rows->rowIds();
    ASSERT_GE(ids.size(), 2);
    EXPECT_TRUE(ids[1].startsWith(QStringLiteral("steps-")));
    saveSnapshot(*rows, QStringLiteral("missions"), QStringLiteral("log-rows"));

    click(rows->findChild<QWidget*>(ids[1]));
    QApplication::processEvents();
    EXPECT_EQ(rows->rowIds().size(), ids.size() + 5) << "the group's five lines, nested";
    saveSnapshot(*rows, QStringLiteral("missions"), QStringLiteral("log-rows-open"));
}

} // namespace mission_log_rows_ui_test
} // namespace
