#include "pulls/replies/shell_run.h"
#include "ui/timeline/shell_block.h"

#include "support/ui_snapshot.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_block_ui_test {

QByteArrayList numbered(int from, int to)
{
    QByteArrayList lines;
    for (int i = from; i <= to; ++i)
        lines << "line " + QByteArray::number(i);
    return lines;
}

// A run that ended 7 seconds after it started, with `lines` as its output.
std::unique_ptr<ShellRun> endedRun(const QByteArrayList& lines, int status)
{
    auto run = std::make_unique<ShellRun>(QStringLiteral("make test"), QString(),
        QDateTime::currentDateTimeUtc().addSecs(-7));
    run->append(lines);
    run->finish(status);
    return run;
}

void show(ShellBlock& block)
{
    block.resize(640, block.sizeHint().height());
    block.show();
    QApplication::processEvents();
}

TEST(ShellBlockPictures, FoldedExpandedAndCut)
{
    const QByteArrayList failing = numbered(1, 9) + QByteArrayList {"--- FAIL: TestParse (0.00s)",
        "src/a.c:3:5: error: expected ';'", "warning: unused", "Failed: 1"};
    const std::unique_ptr<ShellRun> run = endedRun(failing, 2);
    ShellBlock block(run.get());
    show(block);
    saveSnapshot(block, QStringLiteral("shell-block"), QStringLiteral("folded"));
    block.setExpanded(true);
    show(block);
    saveSnapshot(block, QStringLiteral("shell-block"), QStringLiteral("expanded"));

    const std::unique_ptr<ShellRun> wide = endedRun({QByteArray(300, 'x'), "short"}, 0);
    ShellBlock cut(wide.get());
    show(cut);
    saveSnapshot(cut, QStringLiteral("shell-block"), QStringLiteral("cut"));
}

}
}
