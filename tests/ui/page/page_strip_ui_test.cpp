#include "ui/kit/status_strip.h"
#include "ui/page/page_stats.h"

#include <QApplication>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
namespace page_strip_ui_test {

// A pull request's line: comments, a preview with its host, and when it was
// last changed, at `now`.
StatusStrip::Build line(const QString& updated, const QDateTime& now)
{
    return [updated, now](bool compact) {
        return QList<StatusStrip::Item>{{PageStats::comments(3), {}},
            {PageStats::preview(QUrl(QStringLiteral("https://tidewater-pr-23.pages.dev")), compact), [] {}},
            {PageStats::updated(updated, now, compact), {}}};
    };
}

// Right after the person closes or comments, the item reads as changed a
// moment ago: a line that fitted a minute before keeps its form and the
// preview's host.
TEST(PageStrip, AFreshChangeKeepsTheFormThatFittedBefore)
{
    const QDateTime now(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);
    StatusStrip before(line(QStringLiteral("2026-01-14T11:56:00Z"), now));
    const int room = before.sizeHint().width();
    for (const char* fresh : {"2026-01-14T11:59:58Z", "2026-01-14T11:59:30Z"}) {
        StatusStrip after(line(QString::fromLatin1(fresh), now));
        after.resize(room, 30);
        after.show();
        QApplication::processEvents();
        EXPECT_EQ(after.shownForm(), 0) << fresh;
        EXPECT_TRUE(after.shownValues().contains(QStringLiteral("tidewater-pr-23.pages.dev ↗"))) << fresh;
    }
}

}
}
