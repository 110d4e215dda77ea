// Painting a virtualised list of 1,000 rows (an avatar with a picture or a
// monogram, a title, a shortened path and a count badge) while it scrolls:
// each iteration is one frame of a 900 × 700 viewport moved 37 points on,
// painted from the rows the viewport shows. The frames-per-second counter is
// the figure to watch.

#include "core/text_shortening.h"
#include "ui/kit/avatar.h"
#include "ui/kit/count_badge.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include "bench_home.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int rowCount = 1000;
constexpr double rowHeight = 44;

struct Row {
    QString author;
    QString title;
    QString path;
    int count;
    bool picture;
};

// One painted widget holding every row as data; it paints only the rows in
// the area asked for, found by position.
class RowList : public QWidget {
public:
    RowList()
    {
        for (int i = 0; i < rowCount; ++i) {
            m_rows.append({QStringLiteral("user%1").arg(i % 53),
                QStringLiteral("Change number %1 to the sync of waiting items").arg(i),
                QStringLiteral("src/features/module-%1/components/deeply/nested/File%2.cpp").arg(i % 17).arg(i),
                i % 9 == 0 ? 0 : i % 40, i % 3 == 0});
        }
        QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Palette::rgb(80, 120, 160));
        m_picture = picture;
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedHeight(int(rowCount * rowHeight));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area = event->rect();
        painter.fillRect(area, Palette::sheet);
        const QFont title = monoFont(13);
        const QFont path = monoFont(11.5);
        const int first = std::max(0, int(area.top() / rowHeight));
        const int last = std::min(rowCount - 1, int(area.bottom() / rowHeight));
        for (int i = first; i <= last; ++i) {
            const Row& row = m_rows[i];
            const QRectF frame(0, i * rowHeight, width(), rowHeight);
            Surfaces::rowSelection(painter, frame.adjusted(6, 2, -6, -2), i % 25 == 0);
            Avatar::paint(
                painter, QRectF(16, frame.top() + 12, 20, 20), row.author, false, row.picture ? m_picture : QImage());
            painter.setFont(title);
            painter.setPen(Palette::text);
            painter.drawText(QRectF(48, frame.top() + 4, width() - 160, 20), Qt::AlignVCenter | Qt::AlignLeft,
                truncateMiddle(48, row.title));
            painter.setFont(path);
            painter.setPen(Palette::faint);
            painter.drawText(QRectF(48, frame.top() + 22, width() - 160, 18), Qt::AlignVCenter | Qt::AlignLeft,
                truncatePath(40, row.path));
            if (row.count > 0)
                CountBadge::paint(painter, QPointF(width() - 60, frame.top() + 13), row.count);
        }
    }

private:
    QList<Row> m_rows;
    QImage m_picture;
};

void BM_ScrollingRowList(benchmark::State& state)
{
    QScrollArea area;
    area.resize(900, 700);
    auto* list = new RowList;
    area.setWidget(list);
    area.setWidgetResizable(true);
    area.show();
    QImage frame(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = area.verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = value + 37 > bar->maximum() ? 0 : value + 37;
        bar->setValue(value);
        area.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}

BENCHMARK(BM_ScrollingRowList)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
