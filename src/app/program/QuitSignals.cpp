#include "app/program/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sorvan {

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, read by the handler: a lock-free atomic is safe to read there.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);
// Where the handler's words go (UnwaitedConsole): -1 for nowhere.
std::atomic<int> consoleDescriptor{-1};
// The socket the handler shuts before it ends the process: -1 for none.
std::atomic<int> socketShutAtTheEnd{-1};
// Whether a signal ends the process in the handler itself.
std::atomic<bool> endAtOnce{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// The signals the handler has seen: the first waits for the event loop, a second does not.
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls: shutdown, send or write, and _exit.
void endNow(int signal)
{
    static constexpr char term[] = "sorvan: SIGTERM while quitting: ending at once\n";
    static constexpr char interrupt[] = "sorvan: SIGINT while quitting: ending at once\n";
    static constexpr char hangUp[] = "sorvan: SIGHUP while quitting: ending at once\n";
    const char* line = signal == SIGINT ? interrupt : signal == SIGHUP ? hangUp : term;
    const std::size_t length = signal == SIGINT ? sizeof interrupt - 1 : signal == SIGHUP ? sizeof hangUp - 1 : sizeof term - 1;
    if (const int socket = socketShutAtTheEnd.load(std::memory_order_relaxed); socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
    UnwaitedConsole::write(consoleDescriptor.load(std::memory_order_relaxed), line, length);
    ::_exit(128 + signal);
}

extern "C" void writeSignal(int signal)
{
    const int before = signalsSeen.fetch_add(1, std::memory_order_relaxed);
    if (before > 0 || endAtOnce.load(std::memory_order_relaxed))
        endNow(signal);
    const int savedErrno = errno;
    const int descriptor = signalPipe.load(std::memory_order_relaxed);
    if (descriptor >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe holds signals enough already: this one may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals()
{
    if (signalPipe.load() >= 0)
        throw std::logic_error("QuitSignals: one instance at a time");
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("QuitSignals: cannot make a pipe");
    signalPipe.store(pipe_[1]);
    consoleDescriptor.store(console_.descriptor());
    endAtOnce.store(false);
    signalsSeen.store(0);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the program ends through its event loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < quitSignals.size(); ++index)
        ::sigaction(quitSignals[index], &action, &previous_[index]);
}

QuitSignals::~QuitSignals()
{
    for (std::size_t index = 0; index < quitSignals.size(); ++index)
        ::sigaction(quitSignals[index], &previous_[index], nullptr);
    signalPipe.store(-1);
    consoleDescriptor.store(-1);
    socketShutAtTheEnd.store(-1);
    endAtOnce.store(false);
    signalsSeen.store(0);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

const char* QuitSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "another signal";
    }
}

void QuitSignals::endAtOnceFromNowOn()
{
    endAtOnce.store(true);
}

void QuitSignals::shutAtTheEnd(int socket)
{
    socketShutAtTheEnd.store(socket);
}

QuitSignals::Reader::Reader(const QuitSignals& signals, std::function<void(int signal)> onSignal)
    : descriptor_(signals.pipe_[0])
    , onSignal_(std::move(onSignal))
    , notifier_(std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readSignals(); });
}

QuitSignals::Reader::~Reader() = default;

void QuitSignals::Reader::readSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t count = ::read(descriptor_, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t index = 0; index < count; ++index)
            onSignal_(numbers[index]);
    }
}

} // namespace sorvan
