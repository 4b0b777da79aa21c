// A burst of adds over the automation channel of a real `harvel --headless`:
// 500 adds from 8 clients at once (the channel serves 8 connections at a
// time), each answered only once a save that holds it is on the disk. It
// prints how long the burst took, how many saves of the list it cost
// (counted as the list file's renames into place, through inotify) and how
// many rows the list holds afterwards. Asserts nothing.
//
//   burst_adds_bench [adds] [clients]   (default 500 and 8)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ipc/client.h"
#include "model/store/list_file.h"
#include "testing/temp_folder.h"

extern char** environ;

using namespace harvel;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds start_patience{30};

ipc::IpcRequest add(std::size_t n) {
    ipc::IpcRequest request;
    request.url = "http://127.0.0.1:9/burst-" + std::to_string(n) + ".bin";
    request.later = true;
    return request;
}

// The renames of the list file into place since the watch began.
std::size_t list_renames(int watch) {
    std::size_t count = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got <= 0) return count;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && std::strcmp(event->name, "downloads.json") == 0) {
                ++count;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t adds = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
    const std::size_t clients = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8;
    const fs::path data = fs::temp_directory_path() / ("burst-adds-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);

    const std::string program = HARVEL_PROGRAM;
    const std::string data_text = data.string();
    const std::string downloads = (data / "dl").string();
    const char* arguments[] = {program.c_str(), "--headless", "--data", data_text.c_str(), "--downloads",
                               downloads.c_str(), nullptr};
    ::setenv("QRV_REMOTE", "off", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(arguments), environ) != 0) {
        return 1;
    }
    const ipc::Client client(data / "ipc.json");
    ipc::IpcRequest query;
    query.query = "list";
    const auto give_up = std::chrono::steady_clock::now() + start_patience;
    while (!client.exchange(query, ipc::answer_wait)) {
        if (std::chrono::steady_clock::now() > give_up) {
            std::fprintf(stderr, "harvel did not start\n");
            ::kill(child, SIGKILL);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, data.c_str(), IN_MOVED_TO) < 0) return 1;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> answered{0};
    std::atomic<std::size_t> retried{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (std::size_t n = next++; n < adds; n = next++) {
                // A connection past the channel's eighth is closed unanswered: try again.
                for (int attempt = 0; attempt < 100; ++attempt) {
                    if (client.send_expect_ok(add(n))) {
                        ++answered;
                        break;
                    }
                    ++retried;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t saves = list_renames(watch);
    ::close(watch);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto list = model::store::read_list(harvel::testing::read_file(data / "downloads.json"));
    const std::size_t kept = list ? list->rows.size() : 0;
    fs::remove_all(data);

    std::printf("%zu adds from %zu clients: %zu answered ok in %.3f s (%zu sends tried again)\n", adds, clients,
                answered.load(), seconds, retried.load());
    std::printf("%zu saves of the list (%.1f adds a save); %zu rows kept through kill -9\n", saves,
                saves ? static_cast<double>(answered.load()) / static_cast<double>(saves) : 0.0, kept);
    return 0;
}
