#pragma once

#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

#include <ctime>

// Runs a test in one time zone (the process's local zone) and in US English,
// putting back what was there before.
class FixedZone : public ::testing::Test {
protected:
    explicit FixedZone(const char* zone = "Europe/Berlin")
    {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    ~FixedZone() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(QLocale::system());
    }

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};
