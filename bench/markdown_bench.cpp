// The Markdown renderer's costs: parsing a 1 MB document (the bytes-per-second
// figure), laying out and painting the bodies of a 300-comment conversation,
// and the parse cache's hit rate while such a conversation scrolls past (the
// views of the rows in sight are made anew for each frame, as a list that
// recycles its rows does).

#include "markdown/markdown_block.h"
#include "markdown/markdown_cache.h"
#include "ui/markdown/markdown_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A README-like section of about 1.3 kB: headings, prose with inline styles,
// a list, code, a table, a quote and a callout.
QString section(int n)
{
    return QStringLiteral(R"(## Section %1

Some **bold** text, some *emphasis*, a `code span` and a [link](https://a.example/%1) in a paragraph
that runs over a second line with :tada: an emoji code and <b>a tag</b>.

- first item with `code`
- second item
  continued lazily
1. numbered

```cpp
int main() { return %1; }
```

| a | b | c |
|:--|:-:|--:|
| one | two | three |
| `x` | **y** | [z](https://z.example) |

> a quote
> over two lines

> [!TIP]
> A callout.

---
)")
        .arg(n);
}

QString document(qsizetype bytes)
{
    QString text;
    for (int n = 0; text.size() < bytes; ++n)
        text += section(n);
    return text;
}

// Comment bodies of a conversation: short notes, code, lists, a table now and then.
QStringList comments(int count)
{
    QStringList bodies;
    for (int i = 0; i < count; ++i) {
        QString body =
            QStringLiteral("Thanks! I looked at `parse()` again (comment %1) and **the fix** works: ").arg(i);
        if (i % 3 == 0)
            body += QStringLiteral("\n\n```\nlet x = %1;\n```\n").arg(i);
        if (i % 4 == 0)
            body += QStringLiteral("\n- one\n- two :+1:\n- [docs](https://a.example/%1)\n").arg(i);
        if (i % 10 == 0)
            body += QStringLiteral("\n| a | b |\n|--|--|\n| %1 | more text in a cell |\n").arg(i);
        bodies.append(body);
    }
    return bodies;
}

void BM_ParseOneMegabyte(benchmark::State& state)
{
    const QString text = document(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseMarkdown(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_LayOutAndPaintThreeHundredComments(benchmark::State& state)
{
    const QStringList bodies = comments(300);
    QImage frame(QSize(720, 400) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        MarkdownCache::shared().clear();
        for (const QString& body : bodies) {
            MarkdownView view(body, 24, std::nullopt, true);
            view.resize(720, view.heightForWidth(720));
            QPainter painter(&frame);
            view.render(&painter);
        }
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_ParseCacheWhileScrolling(benchmark::State& state)
{
    const QStringList bodies = comments(300);
    constexpr int inSight = 8;
    MarkdownCache& cache = MarkdownCache::shared();
    cache.clear();
    cache.resetCounts();
    int top = 0;
    int step = 1;
    for (auto _ : state) {
        for (int row = top; row < top + inSight; ++row) {
            MarkdownView view(bodies.at(row), 24, std::nullopt, true);
            benchmark::DoNotOptimize(view.heightForWidth(720));
        }
        if (top + step < 0 || top + step + inSight > bodies.size())
            step = -step;
        top += step;
    }
    const double lookUps = double(cache.hits() + cache.misses());
    state.counters["hit_rate"] = lookUps > 0 ? double(cache.hits()) / lookUps : 0;
    state.counters["misses"] = double(cache.misses());
}

}

BENCHMARK(BM_ParseOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutAndPaintThreeHundredComments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseCacheWhileScrolling)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char** argv)
{
    // Offscreen, and away from the user's settings.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
