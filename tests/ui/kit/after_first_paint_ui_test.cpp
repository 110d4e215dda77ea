#include "support/wait.h"
#include "ui/kit/after_first_paint.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace after_first_paint_ui_test {

TEST(AfterFirstPaintTest, RunsOnceAfterTheFirstFrameOrASecondOnForAWindowNeverShown)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        QWidget window;
        window.resize(200, 100);
        int runs = 0;
        QElapsedTimer made;
        made.start();
        new AfterFirstPaint(&window, 0, [&] { ++runs; });
        if (shown)
            window.show();
        ASSERT_TRUE(waitUntil([&] { return runs > 0; }, 3000));
        if (!shown) {
            EXPECT_GE(made.elapsed(), 1000);
        }
        // Neither the later frames nor the second pass it: once only.
        window.update();
        QTest::qWait(shown ? 1200 : 200);
        EXPECT_EQ(runs, 1);
    }
}

}
}
