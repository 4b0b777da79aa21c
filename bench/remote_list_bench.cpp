// The phone remote under 64 paired phones at once: each polls /api/list
// (an answer of 200 rows) over its own TLS keep-alive connection for 60 s,
// beside nginx serving a static file of the same size over TLS in the same
// run. Prints requests per second, the 99th-percentile latency, and the
// server's CPU time and resident size for each. The phones run in a child
// process forked before any thread, so the remote's figures are its own.
// Target: the remote answers at least a tenth of nginx's requests per
// second, ample for phones polling every 1.5 s.
//
//   remote_list_bench            60 s each
//   BENCH_SECONDS=10 remote_list_bench

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/peak_memory.h"
#include "ipc/request_channel.h"
#include "remote/lib/remote_control.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"

using namespace harvel;
using Clock = std::chrono::steady_clock;

namespace {

// Each phone is a thread in the child process. run_load picks tokens by phone number, so a load
// that has tokens needs at least this many.
constexpr int phones = 64;
constexpr int rows = 200;

// The text depends on nothing but `rows`, so the remote's answer and the file nginx serves, built
// by separate calls, are the same bytes.
std::string list_answer() {
    std::string text = "{\"rows\":[";
    for (int id = 1; id <= rows; ++id) {
        if (id > 1) text += ",";
        text += "{\"id\":" + std::to_string(id) + ",\"name\":\"package-" + std::to_string(id) +
                ".tar.gz\",\"url\":\"https://mirror-" + std::to_string(id % 97) + ".example.org/releases/v" +
                std::to_string(id) + "/package-" + std::to_string(id) +
                ".tar.gz\",\"status\":\"downloading\",\"size\":" + std::to_string(id * 4096) +
                ",\"done\":" + std::to_string(id * 1024) + ",\"speed\":123456,\"queue\":\"main\"}";
    }
    return text + "]}";
}

// The window thread's stand-in: answers every request with the list.
class ListWindow {
public:
    // The thread starts last, once the receiver it reads from is in place.
    ListWindow() {
        auto [sender, receiver] = ipc::make_request_channel();
        sender_.emplace(std::move(sender));
        receiver_ = std::make_unique<ipc::RequestReceiver>(std::move(receiver));
        thread_ = std::thread([this] { run(); });
    }
    // The flag is set under the lock so that the thread can't miss it between testing its
    // condition and going to sleep. Joining here keeps the members alive until run() has returned.
    ~ListWindow() {
        {
            std::lock_guard lock(lock_);
            stop_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    // The wake callback keeps a pointer to this object, so the ListWindow must outlive whoever
    // holds the inbox.
    ipc::AppInbox inbox() {
        return {*sender_, [this] {
                    {
                        std::lock_guard lock(lock_);
                        ++wakes_;
                    }
                    woken_.notify_all();
                }};
    }

private:
    void run() {
        const std::string answer = list_answer();
        std::unique_lock lock(lock_);
        long seen = 0;
        while (!stop_) {
            // Counting wakes instead of setting a flag keeps one that arrives during the answering
            // below. If `seen` is 5 and the count reaches 6 meanwhile, the next wait returns at
            // once. Several wakes may be served by one take_all.
            woken_.wait(lock, [&] { return stop_ || wakes_ != seen; });
            seen = wakes_;
            // Requests are answered without the lock, so the threads that call the wake callback
            // are not held up.
            lock.unlock();
            for (auto& one : receiver_->take_all())
                if (one.reply) one.reply->send(one.request.query == "list" ? answer : "{}");
            lock.lock();
        }
    }

    std::optional<ipc::RequestSender> sender_;
    std::unique_ptr<ipc::RequestReceiver> receiver_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool stop_ = false;
    // Guarded by lock_, as stop_ is.
    long wakes_ = 0;
    std::thread thread_;
};

struct Load {
    std::uint16_t port = 0;
    std::string path;
    std::vector<std::string> tokens;  // one per phone, or none
};

// `requests` counts the answers that came in whole, including those with a status other than 200,
// which also count as failures. A connection that could not be set up or an answer cut short is a
// failure only.
struct Figures {
    long requests = 0;
    long failures = 0;
    double p99_ms = 0;
};

// One phone: a keep-alive TLS connection asking until `end`.
void phone(const Load& load, const std::string& token, Clock::time_point end, std::vector<double>& took,
           long& failures) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(load.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SSL* ssl = SSL_new(context);
    // The handshake comes before the first clock reading, so the latencies leave it out, while the
    // server's CPU time includes it.
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        SSL_set_fd(ssl, socket) != 1 || SSL_connect(ssl) != 1) {
        ++failures;
    } else {
        std::string request = "GET " + load.path + " HTTP/1.1\r\nHost: localhost\r\n";
        if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
        request += "\r\n";
        std::string pending;
        char buffer[16384];
        // The end is checked only between requests, so the last answer may come in a little after
        // it.
        while (Clock::now() < end) {
            const auto start = Clock::now();
            if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) <= 0) break;
            bool whole = false;
            while (!whole) {
                // An answer is whole once the headers, the blank line and the body are all in
                // `pending`. With the blank line found at 120 and a length of 5000, that takes 120
                // + 4 + 5000 = 5124 bytes.
                const std::size_t head = pending.find("\r\n\r\n");
                if (head != std::string::npos) {
                    const std::size_t field = pending.find("Content-Length: ");
                    // A missing field gives npos, which is never below `head`, so the length is
                    // then 0. The 16 skips the field's name, colon and space.
                    const std::size_t length = field < head ? std::strtoul(pending.c_str() + field + 16, nullptr, 10) : 0;
                    if (pending.size() >= head + 4 + length) {
                        if (!pending.starts_with("HTTP/1.1 200")) ++failures;
                        pending.erase(0, head + 4 + length);
                        whole = true;
                        break;
                    }
                }
                const int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0) break;
                pending.append(buffer, static_cast<std::size_t>(got));
            }
            if (!whole) {
                ++failures;
                break;
            }
            took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    // SSL_free doesn't close a socket given through SSL_set_fd, so it is closed separately.
    SSL_free(ssl);
    SSL_CTX_free(context);
    ::close(socket);
}

Figures run_load(const Load& load, std::chrono::seconds length) {
    const auto end = Clock::now() + length;
    // Each thread writes only to its own slot. The vectors get their full size before the threads
    // start, so the references stay valid and no lock is needed.
    std::vector<std::vector<double>> took(phones);
    std::vector<long> failures(phones, 0);
    std::vector<std::thread> threads;
    for (int one = 0; one < phones; ++one) {
        const std::string token = load.tokens.empty() ? "" : load.tokens[static_cast<std::size_t>(one)];
        // The phone's number and token are copied into the lambda, because both change with the
        // next turn of the loop.
        threads.emplace_back([&, one, token] { phone(load, token, end, took[one], failures[one]); });
    }
    for (auto& thread : threads) thread.join();
    std::vector<double> all;
    Figures figures;
    for (int one = 0; one < phones; ++one) {
        all.insert(all.end(), took[one].begin(), took[one].end());
        figures.failures += failures[one];
    }
    std::sort(all.begin(), all.end());
    figures.requests = static_cast<long>(all.size());
    // With 6,400 sorted times this takes index 6336, leaving 63 slower ones above it.
    if (!all.empty()) figures.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return figures;
}

// The child: reads one load a line ("port path token…"), answers its figures.
[[noreturn]] void phones_process(int in, int out, std::chrono::seconds length) {
    FILE* orders = ::fdopen(in, "r");
    // A whole order, with the port, the path and 64 tokens, must fit in this buffer, since fgets
    // would hand over a longer line in parts.
    char line[65536];
    while (std::fgets(line, sizeof line, orders) != nullptr) {
        std::istringstream words(line);
        Load load;
        words >> load.port >> load.path;
        for (std::string token; words >> token;) load.tokens.push_back(token);
        const Figures figures = run_load(load, length);
        const std::string answer = std::to_string(figures.requests) + " " + std::to_string(figures.failures) + " " +
                                   std::to_string(figures.p99_ms) + "\n";
        (void)!::write(out, answer.data(), answer.size());
    }
    // _Exit runs no exit handlers and flushes no stdio buffers copied from the parent at the fork.
    std::_Exit(0);
}

double cpu_seconds_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program's name stands in parentheses and may itself hold spaces or a ')', so the fields
    // are counted from the last one. Two characters further on begins field 3.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 14 and 15 are the user and system time in clock ticks. At 100 ticks a second, 250 and
    // 50 make 3 seconds.
    for (int index = 3; index <= 15 && rest >> field; ++index) {
        if (index == 14) utime = std::stol(field);
        if (index == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// nginx's master and workers among this process's descendants: CPU seconds
// and resident KiB.
std::pair<double, long> nginx_usage() {
    double cpu = 0;
    long rss = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the directories of /proc named by digits alone are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        std::string line, command;
        long parent = 0, resident = 0;
        while (std::getline(status, line)) {
            if (line.starts_with("Name:")) command = line.substr(line.find_first_not_of(" \t", 5));
            if (line.starts_with("PPid:")) parent = std::stol(line.substr(5));
            if (line.starts_with("VmRSS:")) resident = std::stol(line.substr(6));
        }
        // A process that ended during the walk leaves `command` empty and is passed over here too.
        if (command != "nginx") continue;
        std::ifstream parent_status("/proc/" + std::to_string(parent) + "/status");
        // The master is a child of this process and its workers are grandchildren, so the parent
        // is checked first and then the parent's parent. Another nginx on the machine is left out.
        bool ours = parent == ::getpid();
        while (!ours && std::getline(parent_status, line))
            if (line.starts_with("PPid:")) ours = std::stol(line.substr(5)) == ::getpid();
        if (!ours) continue;
        cpu += cpu_seconds_of(static_cast<pid_t>(std::stol(name)));
        // Memory shared by the master and the workers is counted once for each of them.
        rss += resident;
    }
    return {cpu, rss};
}

// Covers all the threads of this process, so the remote's figure includes the ListWindow thread;
// the phones' process is not in it.
double own_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sends one order as a single line and blocks until the child has run the whole load, so the
// caller can read CPU times just before and after the call.
Figures ask(int orders, FILE* answers, const Load& load) {
    std::string line = std::to_string(load.port) + " " + load.path;
    for (const auto& token : load.tokens) line += " " + token;
    line += "\n";
    (void)!::write(orders, line.data(), line.size());
    Figures figures;
    if (std::fscanf(answers, "%ld %ld %lf", &figures.requests, &figures.failures, &figures.p99_ms) != 3)
        std::fprintf(stderr, "the phones' process gave no figures\n");
    return figures;
}

void print(const char* who, const Figures& figures, std::chrono::seconds length, double cpu, long rss_kib) {
    // The rate divides by the length asked for, not by the time measured: 120,000 requests over 60
    // s print as 2000 a second.
    std::printf("%-7s %9.0f req/s  p99 %7.2f ms  failures %ld  CPU %6.2f s  RSS %7.1f MiB\n", who,
                static_cast<double>(figures.requests) / static_cast<double>(length.count()), figures.p99_ms,
                figures.failures, cpu, static_cast<double>(rss_kib) / 1024.0);
}

}  // namespace

int main() {
    // Line buffering shows each result as soon as it is ready, even when the output goes to a file
    // or pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* seconds = std::getenv("BENCH_SECONDS");
    const std::chrono::seconds length(seconds != nullptr ? std::atoi(seconds) : 60);
    int to_child[2], from_child[2];
    // Close-on-exec, so that nginx holds no end of them.
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) return 1;
    // fork copies only the calling thread, so this has to come before the ListWindow, the remote
    // and anything else that starts threads.
    const pid_t child = ::fork();
    // Each side closes the pipe ends it doesn't use. If the child kept its copy of the writing
    // end, its fgets would never see the end of the orders, and the waitpid at the end would not
    // return.
    if (child == 0) {
        ::close(to_child[1]);
        ::close(from_child[0]);
        phones_process(to_child[0], from_child[1], length);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    FILE* answers = ::fdopen(from_child[0], "r");

    testing::TempFolder folder;
    const std::string answer = list_answer();
    std::filesystem::create_directory(folder.path() / "www");
    testing::write_file(folder.path() / "www" / "list.json", answer);
    std::printf("%d phones, %d rows (%zu bytes) a request, %lld s each\n", phones, rows, answer.size(),
                static_cast<long long>(length.count()));

    // Declared outside the block because the remote and its window end with it, before nginx
    // starts, so the two servers are never loaded together.
    long remote_rss = 0;
    double remote_cpu = 0;
    Figures remote_figures;
    {
        // Declared before the control, so it is destroyed after it and the wake callback stays
        // valid for as long as the remote may call it.
        ListWindow window;
        auto control = remote::RemoteControl::create(folder.path() / "remote", remote::RemoteLinks{window.inbox(), {}});
        // Port 0 lets the system choose a free one; the port in use is read back from the
        // listening socket below.
        control->apply_settings({true, 0, "127.0.0.1", {}});
        const auto status = control->status();
        const auto* listening = std::get_if<remote::Listening>(&status);
        if (listening == nullptr) {
            std::fprintf(stderr, "the remote did not listen\n");
            return 1;
        }
        Load load{listening->sockets.at(0).port(), "/api/list", {}};
        // All the phones are paired before the first CPU reading, so pairing costs nothing in the
        // remote's figure.
        for (int one = 0; one < phones; ++one) {
            auto device = control->add_device("phone " + std::to_string(one));
            if (!device) return 1;
            load.tokens.push_back(device->second);
        }
        const double before = own_cpu_seconds();
        remote_figures = ask(to_child[1], answers, load);
        remote_cpu = own_cpu_seconds() - before;
        remote_rss = bench::own_peak_kib();
    }
    print("remote", remote_figures, length, remote_cpu, remote_rss);

    auto nginx = testing::NginxServer::start(folder.path() / "www");
    if (!nginx) {
        std::fprintf(stderr, "nginx: %s\n", nginx.error().c_str());
        return 1;
    }
    // Read once nginx is up, so that the difference holds only the CPU time spent under load.
    const double before = nginx_usage().first;
    // No tokens are given here, so the phones send no Authorization header to nginx.
    const Figures nginx_figures = ask(to_child[1], answers, {(*nginx)->https_port(), "/list.json", {}});
    const auto [after, nginx_rss] = nginx_usage();
    print("nginx", nginx_figures, length, after - before, nginx_rss);

    ::close(to_child[1]);
    ::waitpid(child, nullptr, 0);
    // Without a single answer from nginx the share is 0 rather than a division by zero. With 5,000
    // against 40,000 requests, 12.5 % is printed.
    const double share = nginx_figures.requests > 0 ? static_cast<double>(remote_figures.requests) /
                                                          static_cast<double>(nginx_figures.requests)
                                                    : 0;
    std::printf("remote/nginx requests: %.1f %% (target: at least 10 %%)\n", share * 100);
    return 0;
}
