/*
 * Tests the path from a timestamp's text to the age shown to the user: isoDateParser() reads it,
 * then relativeTimeShort() and relativeTimeLong() compare it with a fixed `now`, falling back to
 * monthAndDay() style dates once it is 30 days old. The fixture fixes zone and locale for the
 * whole process, so each test must leave through TearDown().
 */
#include "records/relative_time.h"

#include "github/iso_date.h"
#include "records/month_day.h"

#include <QLocale>

#include <ctime>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace relative_time_test {

// "Yesterday" and the month-and-day form depend on the user's zone and
// locale: the tests pin both and put them back afterwards.
class RelativeTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zone = qgetenv("TZ");
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so this
        // flag keeps the two apart for TearDown().
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "UTC");
        // The C library may keep using the old zone until tzset() reads TZ again.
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
        QLocale::setDefault(QLocale::system());
    }

    // Late in the day, so that many hours still fall on the same date: 82799 seconds back is
    // 00:00:01 today, while 86399 is 23:00:01 the day before.
    const QDateTime now = QDateTime(QDate(2026, 3, 18), QTime(23, 0), Qt::UTC);
    QString agoText(qint64 seconds) const { return IsoDate::format(now.addSecs(-seconds)); }

private:
    QByteArray m_zone;
    bool m_hadZone = false;
};

TEST_F(RelativeTime, ParsesOnlyTheInternetProfile)
{
    // All three are one instant: 11:30 at +02:00 and 04:00 at -05:30 are both 09:30 UTC.
    EXPECT_EQ(isoDateParser(u"2025-03-01T09:30:00Z"), QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(isoDateParser(u"2025-03-01T11:30:00+02:00"), QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(isoDateParser(u"2025-03-01T04:00:00-05:30"), QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
    // Refused in turn: empty text, no zone, a fraction of a second, a space for the T, an offset
    // without a colon, a letter in the offset, an offset hour of 24, and a day that February does
    // not have.
    for (const char* bad :
        {"", "2025-03-01T09:30:00", "2025-03-01T09:30:00.5Z", "2025-03-01 09:30:00Z", "2025-03-01T09:30:00+0200",
            "2025-03-01T09:30:00+2a:00", "2025-03-01T09:30:00+24:00", "2025-02-30T09:30:00Z"})
        EXPECT_FALSE(isoDateParser(QString::fromUtf8(bad))) << bad;
}

TEST_F(RelativeTime, ShortAndLongFormsByAge)
{
    struct Case {
        qint64 seconds;
        const char* shortText;
        const char* longText;
    };
    // Units are rounded down, so 5400 seconds is "1h", and a time in the future counts as now. The
    // long form says "yesterday" by calendar date, so 86399 seconds is "23h" in one and
    // "yesterday" in the other. At 2592000 seconds, exactly 30 days, both switch to the date.
    const Case cases[] = {
        {-60, "now", "just now"},
        {59, "now", "just now"},
        {60, "1m", "1m ago"},
        {3599, "59m", "59m ago"},
        {3600, "1h", "1h ago"},
        {5400, "1h", "1h ago"},
        {82799, "22h", "22h ago"}, // 01:00 today
        {86399, "23h", "yesterday"},
        {86400 + 7200, "1d", "yesterday"},
        {2 * 86400, "2d", "2d ago"},
        {2591999, "29d", "29d ago"},
        {2592000, "Feb 16", "Feb 16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeTimeShort(agoText(c.seconds), now), QString::fromUtf8(c.shortText)) << c.seconds;
        EXPECT_EQ(relativeTimeLong(agoText(c.seconds), now), QString::fromUtf8(c.longText)) << c.seconds;
    }
}

TEST_F(RelativeTime, TextThatDoesNotParseGivesNothing)
{
    for (const char* bad : {"", "2025-03-01T09:30:00.123Z", "2025-03-01"}) {
        EXPECT_EQ(relativeTimeShort(QString::fromUtf8(bad), now), QString()) << bad;
        EXPECT_EQ(relativeTimeLong(QString::fromUtf8(bad), now), QString()) << bad;
    }
}

TEST_F(RelativeTime, MonthAndDayAreArrangedAndSpelledAsTheLocaleDoes)
{
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* shown;
    };
    // Order, punctuation and month spelling all follow the locale, so a fixed pattern with
    // translated month names would not do.
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, "Mar 5"},
        {QLocale::English, QLocale::UnitedKingdom, "5 Mar"},
        {QLocale::German, QLocale::Germany, "5. März"},
        {QLocale::French, QLocale::France, "5 mars"},
        {QLocale::Japanese, QLocale::Japan, "3月5日"},
        {QLocale::Korean, QLocale::SouthKorea, "3월 5일"},
        {QLocale::Hungarian, QLocale::Hungary, "márc. 5."},
    };
    for (const Case& c : cases) {
        const QLocale locale(c.language, c.territory);
        EXPECT_EQ(monthAndDay(QDate(2026, 3, 5), locale), QString::fromUtf8(c.shown)) << locale.name().toStdString();
    }
    // The short form past 30 days takes the user's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(relativeTimeShort(agoText(2592000), now), QStringLiteral("16 Feb"));
}

} // namespace relative_time_test
} // namespace
