#pragma once

#include "wheel_scroll.h"

#include "changes/changes_screen_state.h"
#include "changes/diff_texts_load.h"
#include "ui/changes/all_changes.h"
#include "ui/changes/hunk_document.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

// The all-changes pane over a benchmark's clone, and the two runs its
// benchmarks share. GUI thread.

// The pane shown at 1000 × 900 with the diffs of all `changes` loaded.
inline std::unique_ptr<AllChanges> openAllChanges(
    ChangesScreenState& screen, const ChangesServices& services, qsizetype changes)
{
    auto pane = std::make_unique<AllChanges>(screen, services, nullptr, nullptr);
    pane->resize(1000, 900);
    pane->show();
    while (pane->load().texts().size() < changes)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return pane;
}

inline void paintPane(QWidget& pane, QImage& frame)
{
    QPainter painter(&frame);
    pane.render(&painter);
}

// Times `open` and the first painted frame; `look` reads the pane, untimed,
// before it goes.
template <class Open, class Look>
void timeFirstPaint(benchmark::State& state, Open open, Look look)
{
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<AllChanges> pane = open();
        paintPane(*pane, frame);
        state.PauseTiming();
        look(*pane);
        pane.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Scrolls `pane` from its top to its end once per iteration, one wheel notch
// at a time; counts the longest notch and the notches.
inline void timeScrollToEnd(benchmark::State& state, AllChanges& pane)
{
    QCoreApplication::processEvents();
    WheelScroll scroll;
    for (auto _ : state) {
        pane.document()->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        scroll = wheelToEnd(*pane.document());
    }
    state.counters["longest_step_ms"] = scroll.longestStepMs;
    state.counters["steps"] = scroll.steps;
}
