#include "ui/kit/palette.h"
#include "ui/timeline/agent_work_rows.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage painted(const QString& text)
{
    AgentWorkRows rows;
    rows.setRows({AgentWorkLook::Row{QStringLiteral("×"), {{text, Palette::danger}}, std::nullopt}}, false);
    rows.resize(400, rows.heightForWidth(400));
    QImage image(rows.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rows.render(&image);
    return image;
}

// A folded row shows its first line and "…"; what goes on past it is never
// drawn over that line.
TEST(AgentWorkRows, AFoldedRowCutsItsTextWithoutDrawingTheRestOverIt)
{
    const QString first = QStringLiteral("commit failed: Author identity unknown");
    const QString rest =
        QStringLiteral(" *** Please tell me who you are. Run git config --global user.email you@example.com");
    const QImage cut = painted(first + rest);
    const QImage alone = painted(first);
    ASSERT_EQ(cut.height(), alone.height());
    // Left of where "…" may start, both rows hold the same pixels.
    const int compared = 200;
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < compared; ++x)
            ASSERT_EQ(cut.pixel(x, y), alone.pixel(x, y)) << "at " << x << "," << y;
    }
}

}
