// Streams a large file from nginx on loopback through the engine's HTTP
// transport and through the curl program, and prints bytes per CPU second
// of each (the client's CPU only: nginx runs in a process of its own).
// Run by hand: build/bench/transport_bench [MiB]
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include "engine/http/client.h"
#include "testing/child_process.h"
#include "testing/generated_body.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"

// Writes a generated file, serves it with nginx and downloads it in turn through the engine's
// client and a spawned curl, over plain HTTP and over TLS. Each download yields a Sample, which
// report turns into one printed line. The client's coroutines run on two worker threads while main
// blocks on a future, so those threads must be running before the first download. The CPU time
// comes from this process for the transport and from the ended child for curl.
extern char** environ;

namespace {

using namespace harvel;

class LoopbackResolver final : public engine::NameResolver {
  public:
    asio::awaitable<std::expected<std::vector<asio::ip::address>, engine::ResolveError>> resolve(
        std::string, std::uint16_t) override {
        co_return std::vector<asio::ip::address>{asio::ip::make_address("127.0.0.1")};
    }
};

// Zero bytes mark a download that failed or never started; report then prints 0 MiB.
struct Sample {
    std::uint64_t bytes = 0;
    double cpu_seconds = 0;
    double wall_seconds = 0;
};

double seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

// Sums user and system time over all threads of this process, so the work done on the io threads
// is included.
double process_cpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The address is taken by value and lives in the coroutine's frame; the client is a reference and
// must outlive the stream. The address must be one that parses.
asio::awaitable<std::uint64_t> stream(engine::HttpClient& client, std::string address) {
    // A named request: g++ 12 mishandles an aggregate built inside a
    // co_await expression.
    engine::Request request;
    request.url = *engine::Url::parse(address);
    auto response = co_await client.send(std::move(request));
    if (!response) co_return 0;
    std::uint64_t bytes = 0;
    for (;;) {
        auto chunk = co_await response->body.next_chunk();
        // An error and the end of the body both leave the loop, so a transfer cut short returns
        // the bytes received so far.
        if (!chunk || !*chunk) break;
        bytes += (*chunk)->size();
    }
    co_return bytes;
}

Sample through_transport(engine::HttpClient& client, asio::io_context& io, const std::string& address) {
    const double cpu = process_cpu();
    const auto start = std::chrono::steady_clock::now();
    auto future = asio::co_spawn(io, stream(client, address), asio::use_future);
    // Blocks until the coroutine ends, so this must not be called from a thread that runs io.
    const std::uint64_t bytes = future.get();
    return {bytes, process_cpu() - cpu,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

Sample through_curl(const std::string& address, const std::string& ca_file, std::uint64_t size) {
    std::vector<std::string> arguments = {"curl", "-s", "-o", "/dev/null", "--cacert", ca_file, address};
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn. The null after them ends the list, as posix_spawn requires.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto curl = harvel::testing::find_program("curl");
    if (!curl) return {};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, curl->c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    // wait4 fills this with the use of this one child; RUSAGE_CHILDREN would add up the earlier
    // curl runs as well.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // curl's bytes are not counted: a clean exit is taken as the whole file, anything else as 0.
    return {ok ? size : 0, seconds(usage.ru_utime) + seconds(usage.ru_stime),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

void report(const char* what, const Sample& sample) {
    const double mib = double(sample.bytes) / (1024.0 * 1024.0);
    std::printf("%-34s %8.0f MiB  %6.2f s wall  %6.2f s CPU  %8.0f MiB per CPU second\n", what, mib,
                sample.wall_seconds, sample.cpu_seconds,
                sample.cpu_seconds > 0 ? mib / sample.cpu_seconds : 0.0);
}

std::string write_ca_pem(const harvel::testing::TempFolder& folder, const std::vector<std::uint8_t>& der) {
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a cursor of its
    // own.
    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    const auto path = folder.path() / "ca.pem";
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_X509(file, certificate);
    std::fclose(file);
    X509_free(certificate);
    return path.string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
    const std::uint64_t size = mib * 1024 * 1024;
    harvel::testing::TempFolder folder;
    {
        std::ofstream out(folder.path() / "big.bin", std::ios::binary);
        std::vector<char> block(1 << 20);
        // The size is a whole number of MiB, so the last block ends exactly at it: an argument of
        // 3 gives 3,145,728 bytes in three blocks. Only one block is held in memory.
        for (std::uint64_t offset = 0; offset < size; offset += block.size()) {
            harvel::testing::fill_generated(1, offset, block);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    auto nginx = harvel::testing::NginxServer::start(folder.path());
    if (!nginx) {
        std::fprintf(stderr, "%s\n", nginx.error().c_str());
        return 1;
    }
    const std::string ca_file = write_ca_pem(folder, (*nginx)->ca_der());

    asio::io_context io;
    // Keeps run() from returning while no download is under way, which would end the workers
    // before the first stream.
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) workers.emplace_back([&io] { io.run(); });

    engine::ClientSettings settings;
    settings.resolver = std::make_shared<LoopbackResolver>();
    settings.extra_roots = {(*nginx)->ca_der()};
    auto client = engine::HttpClient::create(std::move(settings));
    if (!client) return 1;

    const std::string plain = (*nginx)->http_url("/big.bin");
    const std::string secure = (*nginx)->https_url("/big.bin");
    // One client serves both rounds, while curl starts as a new process each time and its start is
    // part of its figures.
    for (int round = 0; round < 2; ++round) {
        report("transport, HTTP/1.1", through_transport(*client, io, plain));
        report("curl -o /dev/null, HTTP/1.1", through_curl(plain, ca_file, size));
        report("transport, HTTP/2 over TLS", through_transport(*client, io, secure));
        report("curl -o /dev/null, HTTP/2 over TLS", through_curl(secure, ca_file, size));
    }
    // With the guard gone, run() returns once its work is done; without this the joins would wait
    // for ever.
    work.reset();
    for (auto& worker : workers) worker.join();
    return 0;
}
