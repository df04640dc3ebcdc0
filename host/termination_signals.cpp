/*
 * Turns SIGINT and SIGTERM into a quit of the main loop. The signal handler writes the signal
 * number as one byte to a pipe. A thread started by the constructor reads those bytes and calls
 * the loop's quit with 128 plus the number. The destructor first gives both signals their default
 * action back. It then writes a zero byte that ends the reader, joins the thread and closes the
 * pipe.
 */
#include "host/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace host {

namespace {

constexpr int kSignals[] = { SIGINT, SIGTERM };
// What the destructor writes to end the reading thread; no signal has this number.
constexpr unsigned char kStopReading = 0;

std::atomic<int> g_writeEnd { -1 };

void onSignal(int number)
{
    // The write in the handler can change errno, so it is saved and restored and the interrupted
    // code sees its own value.
    int const saved = errno;
    unsigned char const byte = static_cast<unsigned char>(number);
    [[maybe_unused]] auto written = write(g_writeEnd.load(), &byte, 1);
    errno = saved;
}

void setAction(void (*handler)(int), int flags)
{
    struct sigaction action { };
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

}

TerminationSignals::TerminationSignals(dispatch::MainLoop& loop)
{
    if (pipe2(m_pipe, O_CLOEXEC) != 0)
        return;
    g_writeEnd = m_pipe[1];
    // Reset on entry, so a second one of the same signal takes its default action.
    setAction(&onSignal, SA_RESTART | SA_RESETHAND);
    m_thread = std::thread([this, &loop] { watch(loop); });
}

TerminationSignals::~TerminationSignals()
{
    if (m_pipe[0] < 0)
        return;
    // Defaults go back first, so no handler can write to the pipe after it is closed.
    setAction(SIG_DFL, 0);
    [[maybe_unused]] auto written = write(m_pipe[1], &kStopReading, 1);
    m_thread.join();
    g_writeEnd = -1;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void TerminationSignals::watch(dispatch::MainLoop& loop)
{
    unsigned char number;
    ssize_t got;
    while ((got = read(m_pipe[0], &number, 1)) == 1 || (got < 0 && errno == EINTR)) {
        if (got != 1)
            continue;
        if (number == kStopReading)
            return;
        loop.quit(128 + number);
    }
}

}
