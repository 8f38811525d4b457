/*
 * Moves a signal out of its handler and into the event loop, where a widget may be closed. The
 * handler writes a byte to one end of a socket pair; the notifier on the other end runs
 * onSignal(). The pair is shared by the whole file, so one watcher at a time can use it.
 */
#include "terminationwatcher.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFds[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void handleSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalFds[0], &byte, 1);
}

} // namespace

TerminationWatcher::TerminationWatcher(QWidget* window) : m_window(window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::onSignal);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    // Default actions return before the descriptors close, so the handler cannot write to a closed
    // one.
    for (int sig : kSignals)
        signal(sig, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_signalFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationWatcher::onSignal()
{
    char byte;
    [[maybe_unused]] ssize_t n = ::read(g_signalFds[1], &byte, 1);
    if (m_window)
        m_window->close();
}
