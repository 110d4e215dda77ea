#pragma once

#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>

#include <algorithm>

// Qt's own widgets scrolled the same way as a screen's list, in the same run,
// so that each list benchmark prints how its worst wheel step compares with
// the stock widget's on this machine at this moment.

// A QListView of `rows` two-line rows, top to bottom (or `most` notches; with
// `lastNotches`, over that many before the end), and its first paint.
inline WheelScroll stockListScroll(int rows, QSize size, int most = 0, int lastNotches = 0)
{
    QStringList texts;
    texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        texts.append(
            QStringLiteral("Keep the file tree cached between syncs %1\nocto/repo-%2 · #%1 · opened 3 days ago")
                .arg(i)
                .arg(i % 50));
    QStringListModel model(texts);
    QListView view;
    const double firstPaint = busyMilliseconds([&] {
        view.setModel(&model);
        view.resize(size);
        view.show();
    });
    WheelScroll scroll = lastNotches > 0 ? wheelOverEnd(view, lastNotches) : wheelToEnd(view, most);
    scroll.firstPaintMs = firstPaint;
    return scroll;
}

// Shows `edit` read-only with `text` at `size`, wrapped as `wrap` says: how
// long making its first frame kept the GUI thread busy.
inline double showStockText(QPlainTextEdit& edit, const QString& text, QSize size, QPlainTextEdit::LineWrapMode wrap)
{
    return busyMilliseconds([&] {
        edit.setReadOnly(true);
        edit.setLineWrapMode(wrap);
        edit.setPlainText(text);
        edit.resize(size);
        edit.show();
    });
}

// A read-only QPlainTextEdit of `text` wrapped at its width, as a painted
// conversation wraps its messages, over `most` notches from the top, and its
// first paint.
inline WheelScroll stockWrappedTextScroll(const QString& text, QSize size, int most)
{
    QPlainTextEdit edit;
    const double firstPaint = showStockText(edit, text, size, QPlainTextEdit::WidgetWidth);
    WheelScroll scroll = wheelToEnd(edit, most);
    scroll.firstPaintMs = firstPaint;
    return scroll;
}

// A read-only QPlainTextEdit of `text`, to its end (or `most` notches), and its
// first paint. With `lastSteps`, only over that many notches before the end.
inline WheelScroll stockTextScroll(const QString& text, QSize size, int lastSteps = 0, int most = 0)
{
    QPlainTextEdit edit;
    const double firstPaint = showStockText(edit, text, size, QPlainTextEdit::NoWrap);
    if (lastSteps > 0) {
        QScrollBar* bar = edit.verticalScrollBar();
        bar->setValue(std::max(0, bar->maximum() - lastSteps * 3 * bar->singleStep()));
        QCoreApplication::processEvents();
    }
    WheelScroll scroll = wheelToEnd(edit, most);
    scroll.firstPaintMs = firstPaint;
    return scroll;
}

inline double stockTextWorstStepMs(const QString& text, QSize size, int lastSteps = 0)
{
    return stockTextScroll(text, size, lastSteps).longestStepMs;
}

// `lines` lines of a diff of code-like text, for the stock text widget.
inline QString stockDiffText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const QChar mark = i % 7 == 0 ? u'-' : i % 5 == 0 ? u'+' : u' ';
        text += mark
            + QStringLiteral("    const value_%1 = compute(index + %1, options.depth) + offset; // step %1\n").arg(i);
    }
    return text;
}

// The stock widget's worst and 99th-percentile steps beside the screen's, over
// the same number of notches, their ratios, and the stock widget's first paint.
inline void reportAgainstStock(benchmark::State& state, const WheelScroll& scroll, const WheelScroll& stock)
{
    state.counters["max_scroll_step_ms"] = scroll.longestStepMs;
    state.counters["p99_scroll_step_ms"] = scroll.highStepMs();
    state.counters["scroll_steps"] = scroll.steps;
    state.counters["stock_max_step_ms"] = stock.longestStepMs;
    state.counters["stock_p99_step_ms"] = stock.highStepMs();
    state.counters["stock_steps"] = stock.steps;
    state.counters["stock_first_paint_ms"] = stock.firstPaintMs;
    state.counters["ratio_to_stock"] = stock.longestStepMs > 0 ? scroll.longestStepMs / stock.longestStepMs : 0;
    state.counters["p99_ratio_to_stock"] = stock.highStepMs() > 0 ? scroll.highStepMs() / stock.highStepMs() : 0;
}

// The stock widget's worst step beside the screen's, and their ratio.
inline void reportAgainstStock(benchmark::State& state, double worstMs, double stockWorstMs)
{
    state.counters["stock_max_step_ms"] = stockWorstMs;
    state.counters["ratio_to_stock"] = stockWorstMs > 0 ? worstMs / stockWorstMs : 0;
}
