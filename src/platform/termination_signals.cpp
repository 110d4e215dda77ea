/*
 * Carries a signal from its handler to the event loop through a socket pair: onSignal() writes the
 * number as one byte, the notifier wakes take(), and take() emits received(). A handler can
 * interrupt the program anywhere, so Qt's work is left to the loop.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array asked{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, the one thing it may touch.
volatile int writeEnd = -1;

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // write() may change errno under the interrupted code, so it is put back.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    // Set before the handlers are installed, which write to it.
    writeEnd = m_fds[0];
    auto* notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::take);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The next one is the system's again: a program stuck while it quits can
    // still be ended.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : asked)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    // The handlers go first, so that none writes to a closed descriptor.
    for (const int number : asked)
        std::signal(number, SIG_DFL);
    writeEnd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::take()
{
    unsigned char byte = 0;
    while (::read(m_fds[1], &byte, 1) == 1)
        Q_EMIT received(byte);
}
