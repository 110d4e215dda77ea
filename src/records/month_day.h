#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// A date as its abbreviated month and its day, in the order and with the
// words the locale gives them ("Mar 5", "5 Mar", "5. März", "3月5日"). Qt has
// no month-and-day pattern of its own, so this keeps the month and the day of
// the locale's long date pattern and drops the weekday and the year. Any
// thread.
QString monthAndDay(const QDate& date, const QLocale& locale = QLocale());
