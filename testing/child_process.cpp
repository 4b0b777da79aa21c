// Spawning with input from /dev/null and both outputs in the log, a SIGTERM
// stop that turns to SIGKILL, and listening sockets told from /proc.

#include "testing/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <sstream>
#include <fstream>

// Runs helper programs for tests as child processes, with one handle owning one child. A handle's
// whole state is pid_: 0 or more means a child not yet reaped here, -1 means nothing is left to
// signal or wait for. Whichever call collects the exit status sets pid_ back to -1, because the
// kernel may give a reaped pid to another process. The free functions support starting a server:
// pick a port, spawn on it, then poll until it accepts or the child dies.
extern char** environ;

namespace harvel::testing {
namespace {

// Port and address go in network byte order. Port 0 is valid for bind and lets the kernel choose,
// which free_loopback_ports relies on.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::expected<ChildProcess, std::string> ChildProcess::spawn(std::vector<std::string> arguments,
                                                             const std::filesystem::path& log) {
    // argv points into the strings of `arguments`, which is taken by value and so outlives the
    // posix_spawn call. It must hold at least the program's path, since element 0 is both the file
    // to run and the prefix of the error text.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_APPEND keeps what an earlier attempt wrote when start_on_free_port spawns again on the
    // same log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order added, so descriptor 1 is already the log when it is copied to
    // 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A peer starts as from a fresh shell, whatever stop signals the test
    // run itself ignores (nohup, a background job).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&defaults, signal_number);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set above has no effect unless this flag asks for it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, hence strerror(error) below and not errno. It
    // takes argv[0] as a path and does not search PATH.
    const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::unexpected(arguments[0] + ": " + std::strerror(error));
    return ChildProcess(pid);
}

// The source drops to -1 so that its destructor does not stop the child that now belongs here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

// The child held so far is stopped first, or nothing would be left to reap it; this can block for
// as long as stop() does. The self check keeps an assignment to itself from ending its own child.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { stop(); }

// waitpid with WNOHANG gives 0 while the child runs and its pid once it has ended. That second
// case reaps it and discards the status, so a later wait_for_exit has no code to return.
bool ChildProcess::running() {
    if (pid_ < 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

namespace {

// The inodes of the sockets listening on `port` (any local address), from
// the kernel's socket tables.
std::vector<std::string> listening_inodes(std::uint16_t port) {
    // The kernel's tables write ports as four upper-case hex digits, so 8080 becomes ":1F90" and
    // 80 becomes ":0050". The colon, four digits and the terminator fit in the 8 bytes.
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::vector<std::string> inodes;
    // A server listening on an IPv6 socket appears only in the second table, even if it takes IPv4
    // connections too.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);  // the column titles
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state == "0A" && local.ends_with(wanted)) inodes.push_back(inode);
        }
    }
    return inodes;
}

}  // namespace

bool ChildProcess::listens_on(std::uint16_t port) const {
    if (pid_ < 0) return false;
    const std::vector<std::string> inodes = listening_inodes(port);
    std::error_code error;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
    // An open socket shows up here as a link reading "socket:[12345]", where the number is the
    // inode from the tables. With the error_code overload, a folder that can't be opened gives an
    // empty loop and so false.
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // A descriptor may close between the listing and the reading of its link.
        if (error) continue;
        for (const std::string& inode : inodes) {
            if (target.string() == "socket:[" + inode + "]") return true;
        }
    }
    return false;
}

void ChildProcess::stop() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    // 500 polls of 10 ms give the child about 5 seconds to end by itself.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void ChildProcess::kill() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal caught by the test can interrupt waitpid; giving up then would leave the child
    // unreaped.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

// The pid_ check matters because kill(-1, ...) signals every process the user is allowed to
// signal. True doesn't prove that the child still runs: one that ended but was not reaped also
// accepts signals.
bool ChildProcess::send_signal(int signal) { return pid_ >= 0 && ::kill(pid_, signal) == 0; }

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ >= 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A child ended by SIGTERM (15) gives 143.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return WEXITSTATUS(status);
        }
        // The deadline is tested after the poll, so a limit of zero still gets one look at the
        // child.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_program(std::string_view name) {
    std::vector<std::filesystem::path> folders = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            // "/a:/b" gives "/a", then "/b". Without a colon, substr(0, npos) takes the whole rest
            // and the loop ends.
            const auto colon = rest.find(':');
            folders.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const auto& folder : folders) {
        const auto candidate = folder / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<std::uint16_t> free_loopback_ports(std::size_t count) {
    // Every socket stays bound until all are picked: the kernel hands out a
    // port again as soon as its socket closes, so closing one by one can
    // give the same port twice.
    std::vector<int> sockets;
    std::vector<std::uint16_t> ports;
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        sockets.push_back(fd);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            break;
        }
        ports.push_back(ntohs(address.sin_port));
    }
    for (const int fd : sockets) ::close(fd);
    // If a socket call failed, the remaining places become 0, so the result has `count` entries
    // and front() in free_loopback_port has an element to read.
    ports.resize(count, 0);
    return ports;
}

std::uint16_t free_loopback_port() { return free_loopback_ports(1).front(); }

bool wait_until_accepting(std::uint16_t port, ChildProcess& child,
                          std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked before connecting, so a child that has died ends the wait early, even if another
        // process accepts on the port.
        if (!child.running()) return false;
        if (accepts(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace harvel::testing
