#include "core/frame_probe.h"

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
namespace frame_probe_test {

constexpr qint64 ms = 1000000;

// A probe on a hand-moved clock whose log is kept.
struct Probe {
    qint64 now = 0;
    QStringList lines;
    std::unique_ptr<FrameProbe> probe =
        std::make_unique<FrameProbe>([this](const QString& line) { lines.append(line); }, [this] { return now; });
    QObject window;
    QObject view;

    Probe()
    {
        window.setObjectName(QStringLiteral("window"));
        view.setObjectName(QStringLiteral("view"));
        // Scopes report to the active probe.
        FrameProbe::setActive(probe.get());
    }

    // Delivers an event of `type` to `receiver` that takes `ownMs` before
    // `inside` runs and as long again after it.
    void deliver(QObject& receiver, QEvent::Type type, qint64 ownMs, const std::function<void()>& inside = {})
    {
        const QEvent event(type);
        probe->enter(&receiver, &event);
        now += ownMs * ms;
        if (inside)
            inside();
        now += ownMs * ms;
        probe->leave();
    }
    void turn(qint64 idleMs = 1)
    {
        probe->loopWaits();
        now += idleMs * ms;
    }
    // The log once the probe has ended.
    QStringList ended()
    {
        probe.reset();
        return lines;
    }
};

TEST(FrameProbe, AWheelStepNamesWhereItsLongestBlockWentAndWhenItPainted)
{
    Probe p;
    p.deliver(p.window, QEvent::Wheel, 1, [&] { p.deliver(p.view, QEvent::Wheel, 1); });
    p.turn(2);
    p.deliver(p.window, QEvent::UpdateRequest, 1, [&] {
        p.deliver(p.view, QEvent::Paint, 5);
        p.deliver(p.view, QEvent::Paint, 1);
    });
    p.turn();
    const QStringList lines = p.ended();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
        QStringLiteral("frame probe: scroll at 0.000 s: longest block 14.0 ms (QObject(window) UpdateRequest 14.0 ms"
                       " > QObject(view) Paint 10.0 ms); painted after 20.0 ms; 2 blocks, busy 18.0 ms"));
    EXPECT_EQ(lines[1],
        QStringLiteral("frame probe summary: scroll 1: longest block median 14.0 ms, 90th 14.0 ms, largest 14.0 ms,"
                       " painted after median 20.0 ms"));
}

TEST(FrameProbe, ASaveIsLoggedWithItsBlockAndQuietWorkIsNot)
{
    Probe p;
    p.deliver(p.view, QEvent::Timer, 1, [&] {
        const FrameProbe::Scope save("missions save", FrameProbe::Kind::save);
        p.now += 3 * ms;
    });
    p.turn();
    // Short background blocks stay out of the log.
    p.deliver(p.view, QEvent::MetaCall, 1);
    p.turn(1500);
    p.deliver(p.view, QEvent::MetaCall, 1);
    p.turn();
    const QStringList lines = p.ended();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
        QStringLiteral("frame probe: save at 0.000 s: longest block 5.0 ms (missions save 3.0 ms);"
                       " 1 blocks, busy 5.0 ms"));
    // The second of background work holds the save's block; the next one is quiet.
    EXPECT_TRUE(lines[1].startsWith(u"frame probe: background at 0.000 s: longest block 5.0 ms"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(u"save 1: longest block median 5.0 ms")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(u"background 2: longest block median 5.0 ms")) << lines[2].toStdString();
}

TEST(FrameProbe, TheWaitOfANestedLoopIsNoBlock)
{
    Probe p;
    // A click opens a modal loop that waits, paints and waits again.
    p.deliver(p.window, QEvent::MouseButtonPress, 1, [&] {
        p.turn(300);
        p.deliver(p.view, QEvent::Paint, 2);
        p.turn(300);
    });
    p.turn();
    const QStringList lines = p.ended();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0],
        QStringLiteral("frame probe: click at 0.000 s: longest block 4.0 ms (QObject(view) Paint 4.0 ms);"
                       " painted after 305.0 ms; 1 blocks, busy 4.0 ms"));
}

} // namespace frame_probe_test
} // namespace
