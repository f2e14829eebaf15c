/*
 * On Unix, SIGTERM and SIGHUP are caught by a handler that writes the signal number as one byte
 * into one end of a socket pair. A QSocketNotifier on the other end wakes the event loop, and
 * _drain emits terminationRequested once per byte read. The pair is file-level state, so a watch
 * built while another holds it returns early without a notifier. The destructor puts the default
 * handlers back before it closes the sockets.
 */
#include "platform/termination_watch.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

// The handler may only do async-signal-safe work: it writes the signal's number into a socket that
// the event loop reads.
int pipeEnds[2] = {-1, -1};
constexpr int kWatched[] = {SIGTERM, SIGHUP};

// Saves and restores errno so the interrupted code sees its own value; a failed write, a full
// buffer say, is ignored.
void onSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    (void)!::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
    // An open pair means another watch is active, so this one keeps no notifier and isWatching
    // reports false.
    if (pipeEnds[0] != -1) return;
    // On failure the ends go back to -1 and no handler is installed, so the signals keep their
    // previous behaviour.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    // A burst of signals must never block the handler: extra bytes are simply dropped.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::_drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kWatched) ::sigaction(number, &action, nullptr);
}

TerminationWatch::~TerminationWatch() {
    if (!m_notifier) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Handlers return to the default before the sockets close, so no later signal writes into a
    // closed descriptor.
    for (const int number : kWatched) ::sigaction(number, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationWatch::_drain() {
    char bytes[16];
    // Reads at most 16 bytes per wake-up. A result of 0 or -1 emits nothing, and bytes left over
    // make the notifier fire again.
    const auto count = ::read(pipeEnds[1], bytes, sizeof bytes);
    for (qsizetype i = 0; i < count; ++i) emit terminationRequested(static_cast<unsigned char>(bytes[i]));
}

#else

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {}
TerminationWatch::~TerminationWatch() = default;
void TerminationWatch::_drain() {}

#endif
