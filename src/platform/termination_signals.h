#pragma once

#include <QObject>

// The signals that ask a program to end (SIGTERM from the session at logout
// or from `kill`, SIGINT from a terminal's Ctrl-C, SIGHUP when the terminal
// goes) as a Qt signal on the GUI thread, so that the application quits the
// way its own Quit does: saving what is pending and ending its agents'
// processes. A second such signal while it quits ends the program at once.
//
// One at a time; GUI thread.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void take();

    int m_fds[2] = {-1, -1}; // the handler writes the first, the GUI thread reads the second
};
