#pragma once

#include <QObject>

// Holds back the replies of the GitHub stand-in's routes that wait for it
// (Route::holdUntil) until the test opens it; destroying it opens it too, so
// no client waits beyond the test. Opening is for good.
class StandInGate : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};
