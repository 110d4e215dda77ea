/*
 * Checks small functions that turn a size, text, time or row number into what the kit shows, with
 * no widget on screen. Moments and sizes are passed in as arguments and the random generator gets
 * a fixed seed, so results do not hang on the real clock or on chance. The day and time labels
 * also read the process's time zone and default locale, so their tests share a fixture that pins
 * both before a test and resets them after it.
 */
#include "ui/kit/avatar.h"
#include "core/date_labels.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/grain.h"
#include "ui/kit/spinner.h"
#include "ui/kit/sync_line.h"

#include <QLocale>

#include <ctime>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace kit_values_test {

// The size joins an existing query with "&" and otherwise starts one with "?".
TEST(Avatar, SizedAddressAsksForTwiceTheSize)
{
    EXPECT_EQ(Avatar::sizedUrl(QStringLiteral("https://avatars.example/u/1?v=4"), 20)->toString(),
        QStringLiteral("https://avatars.example/u/1?v=4&s=40"));
    EXPECT_EQ(Avatar::sizedUrl(QStringLiteral("https://avatars.example/u/1"), 20)->toString(),
        QStringLiteral("https://avatars.example/u/1?s=40"));
    // Twice 13.75 is 27.5; the fraction is cut, giving 27 and not 28.
    EXPECT_EQ(Avatar::sizedUrl(QStringLiteral("https://avatars.example/u/1"), 13.75)->toString(),
        QStringLiteral("https://avatars.example/u/1?s=27"));
    EXPECT_FALSE(Avatar::sizedUrl(QStringLiteral("not a url at all"), 20));
}

// The index is the sum of the code points modulo 5. For the last case 0x1F600 is 128512, which
// leaves 2; summing its two UTF-16 halves, 55357 and 56832, would leave 4, so the test tells the
// two ways apart.
TEST(Avatar, TintComesFromTheSumOfScalarValues)
{
    // The same letters in another order give the same sum.
    EXPECT_EQ(Avatar::tintIndex(QStringLiteral("octocat")), Avatar::tintIndex(QStringLiteral("tacotco")));
    EXPECT_EQ(Avatar::tintIndex(QString()), 0);
    EXPECT_EQ(Avatar::tintIndex(QStringLiteral("a")), 97 % 5);
    // One scalar above the 16-bit range counts once, not as two halves.
    EXPECT_EQ(Avatar::tintIndex(QString::fromUtf8("\U0001F600")), 0x1F600 % 5);
}

// Parts of a unit are cut, not rounded: 59.9 seconds is still 59s, and 119 seconds is 1m. From 60
// seconds on the countdown gives way to "checking…", minutes never turn into hours, and a last
// check that lies in the future counts as 0 seconds ago.
TEST(SyncLine, CountsSecondsThenMinutes)
{
    const QDateTime last(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "checked 0s ago · next in 60s"},
        {59000, "checked 59s ago · next in 1s"},
        {59900, "checked 59s ago · next in 1s"},
        {60000, "checked 1m ago · checking…"},
        {119000, "checked 1m ago · checking…"},
        {7200000, "checked 120m ago · checking…"},
        {-5000, "checked 0s ago · next in 60s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncLine::text(last, last.addMSecs(c.ms)), QString::fromUtf8(c.text)) << c.ms;
    EXPECT_EQ(SyncLine::text(std::nullopt, last), QStringLiteral("not checked yet"));
}

// The frame depends on nothing but the given time, which keeps spinners in step without shared
// state. A frame lasts 80 ms and there are ten: 720 ms is the last one, and 800 ms wraps to the
// first.
TEST(Spinner, AllSpinnersShowTheFrameOfTheMoment)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(Spinner::frame(reference), QStringLiteral("⠋"));
    EXPECT_EQ(Spinner::frame(reference.addMSecs(79)), QStringLiteral("⠋"));
    EXPECT_EQ(Spinner::frame(reference.addMSecs(80)), QStringLiteral("⠙"));
    EXPECT_EQ(Spinner::frame(reference.addMSecs(9 * 80)), QStringLiteral("⠏"));
    EXPECT_EQ(Spinner::frame(reference.addMSecs(10 * 80)), QStringLiteral("⠋"));
}

// The trailing part is content minus container minus offset: 600 - 400 - 200 is 0. Pulled past the
// start, at offset -10, the leading part is held at 0 while the trailing one grows to 210.
TEST(GlassSegments, HiddenContentAtEachEdge)
{
    const struct {
        double offset, content, container;
        double leading, trailing;
        // Half a point too much still fits, though it is reported as trailing; a whole point does
        // not.
        bool fits;
    } cases[] = {
        {0, 300, 400, 0, 0, true},
        {0, 400.5, 400, 0, 0.5, true},
        {0, 401, 400, 0, 1, false},
        {0, 600, 400, 0, 200, false},
        {200, 600, 400, 200, 0, false},
        {-10, 600, 400, 0, 210, false},
    };
    for (const auto& c : cases) {
        const GlassSegments::Overflow o = GlassSegments::overflow(c.offset, c.content, c.container);
        EXPECT_EQ(o.leading, c.leading) << c.offset << "/" << c.content;
        EXPECT_EQ(o.trailing, c.trailing) << c.offset << "/" << c.content;
        EXPECT_EQ(o.fits, c.fits) << c.offset << "/" << c.content;
    }
}

// Each row loses 0.22; row 5 would come to -0.1 and is held at 0.
TEST(GhostEmpty, RowsFadeByRow)
{
    EXPECT_EQ(GhostEmpty::rowOpacity(0), 1);
    EXPECT_DOUBLE_EQ(GhostEmpty::rowOpacity(1), 0.78);
    EXPECT_DOUBLE_EQ(GhostEmpty::rowOpacity(2), 0.56);
    EXPECT_EQ(GhostEmpty::rowOpacity(5), 0);
}

TEST(Grain, SpecksAreWhiteOrBlackAndNeverStrong)
{
    QRandomGenerator random(7);
    const QImage tile = Grain::makeImage(random);
    ASSERT_EQ(tile.size(), QSize(256, 256));
    // 256 pixels cover 128 points, so the tile has a device pixel ratio of 2.
    EXPECT_EQ(tile.deviceIndependentSize(), QSizeF(128, 128));
    int white = 0, black = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb p = tile.pixel(x, y);
            ASSERT_LE(qAlpha(p), 154);
            // Colour is stored multiplied by alpha, so a white speck reads as red equal to alpha
            // and a black one as red 0. A fully transparent pixel passes too and is counted as
            // black.
            ASSERT_TRUE(qRed(p) == 0 || qRed(p) == qAlpha(p));
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            (qRed(p) > 0 ? white : black) += 1;
        }
    }
    // Of 65536 pixels, a loose lower bound for both colours.
    EXPECT_GT(white, 20000);
    EXPECT_GT(black, 20000);
}

// Day labels depend on the user's zone and locale: pinned here and put back.
class DateLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zone = qgetenv("TZ");
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so this
        // flag is what lets TearDown() unset TZ again.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ anew; changing the variable alone may leave the old zone in
        // use.
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
        // Also undoes the locales that tests set in their own bodies, since this runs after a
        // failed assertion too.
        QLocale::setDefault(QLocale::system());
    }
    static QDateTime local(int y, int m, int d, int h, int min)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    }

private:
    QByteArray m_zone;
    bool m_hadZone = false;
};

// The calendar date decides, not the hours passed: 23:59 the day before is "yesterday" at 15:00,
// though just over 15 hours ago. Tomorrow has no word of its own, and the year appears when it
// differs from now's.
TEST_F(DateLabels, DaysByTheLocalCalendar)
{
    const QDateTime now = local(2026, 3, 18, 15, 0);
    EXPECT_EQ(dayLabel(local(2026, 3, 18, 0, 1), now), QStringLiteral("today"));
    EXPECT_EQ(dayLabel(local(2026, 3, 17, 23, 59), now), QStringLiteral("yesterday"));
    EXPECT_EQ(dayLabel(local(2026, 3, 5, 9, 0), now), QStringLiteral("Mar 5"));
    EXPECT_EQ(dayLabel(local(2025, 3, 18, 9, 0), now), QStringLiteral("Mar 18, 2025"));
    EXPECT_EQ(dayLabel(local(2026, 3, 19, 9, 0), now), QStringLiteral("Mar 19"));
    // 23:30 UTC on the 17th is already the 18th in Berlin.
    EXPECT_EQ(dayLabel(QDateTime(QDate(2026, 3, 17), QTime(23, 30), Qt::UTC), now), QStringLiteral("today"));
}

// In the US locale 21:07 becomes 09:07 and 0:05 becomes 12:05, with two digits for the hour and no
// AM or PM.
TEST_F(DateLabels, TimesInTheLocaleHourCycleWithoutMarker)
{
    EXPECT_EQ(timeLabel(local(2026, 3, 18, 21, 7)), QStringLiteral("09:07"));
    EXPECT_EQ(timeLabel(local(2026, 3, 18, 0, 5)), QStringLiteral("12:05"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(timeLabel(local(2026, 3, 18, 21, 7)), QStringLiteral("21:07"));
}

TEST_F(DateLabels, ClockTimesStopAtTheMinuteInEveryLocale)
{
    // The C locale's short format carries seconds, and some locales write a
    // fraction or another separator; none of it is shown.
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale::c(), "21:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "9:07\u202fPM"},
        {QLocale(QLocale::German, QLocale::Germany), "21:07"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "21.07"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        // The 42 seconds are there to show up if a locale's format lets them through.
        const QString text = hourAndMinute(local(2026, 3, 18, 21, 7).addSecs(42));
        // The narrow no-break space is replaced on the expected side alone, so the label itself
        // must carry a plain space before PM.
        EXPECT_EQ(text.toUtf8(), QByteArray(c.text).replace("\u202f", " ")) << c.locale.name().toStdString();
    }
}

} // namespace kit_values_test
} // namespace
