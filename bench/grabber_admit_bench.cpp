// The link grabber's admission of 100,000 and 200,000 links (a fifth of
// them repeats, from 1,000 pages, a few split archives among them) beside
// `sort -u` of the same lines in the same run: the grabber's time, the
// ratio to sort's, and the ratio of the two sizes (linear work gives
// about 2); then, in a process of its own, the peak memory that holding
// 1,000,000 admitted links adds, beside the bytes of their addresses.
// Prints figures; asserts nothing.
//
//   grabber_admit_bench [folder for the generated files]   (default: the current folder)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/grabber/grabber.h"
#include "bench/support/peak_memory.h"

using namespace harvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<app::GrabberEntry> offered(std::size_t count) {
    std::vector<app::GrabberEntry> links;
    links.reserve(count);
    const std::size_t unique = count - count / 5;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = n < unique ? n : (n * 7919) % unique;  // the last fifth repeats earlier links
        const std::size_t page = k % 1000;
        app::GrabberEntry entry;
        entry.page = "https://site" + std::to_string(page % 37) + ".example/pages/" + std::to_string(page) + "/";
        entry.address = k % 50 == 0 ? "https://dl" + std::to_string(page % 11) + ".example/set" +
                                          std::to_string(k / 500) + ".part" + std::to_string(k % 7 + 1) + ".rar"
                                    : "https://files" + std::to_string(k % 97) + ".example/d/" + std::to_string(k) +
                                          "/file-" + std::to_string(k) + ".zip";
        links.push_back(std::move(entry));
    }
    return links;
}

double sort_ms(const std::vector<app::GrabberEntry>& links, const fs::path& file) {
    {
        std::ofstream out(file, std::ios::binary);
        for (const app::GrabberEntry& entry : links) out << entry.address << '\n';
    }
    const std::string command = "LC_ALL=C.UTF-8 sort -u '" + file.string() + "' > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "sort failed\n");
    const double ms = ms_since(start);
    fs::remove(file);
    return ms;
}

int held_memory() {
    std::vector<app::GrabberEntry> links = offered(1'250'000);
    links.resize(1'000'000);  // the repeats cut off: a million different links
    std::size_t bytes = 0;
    for (const app::GrabberEntry& entry : links) bytes += entry.address.size();
    const long before = bench::own_peak_kib();
    app::Grabber grabber(app::GrabberSettings{{}, "/downloads", true, false});
    grabber.add_links(links, "Import", nullptr);
    const long after = bench::own_peak_kib();
    std::printf("1,000,000 links (%zu MiB of addresses): the grabber adds %ld MiB at its peak, %.1f times their bytes\n",
                bytes >> 20, (after - before) / 1024, bytes > 0 ? (after - before) * 1024.0 / static_cast<double>(bytes) : 0.0);
    return grabber.links().size() == links.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--memory") return held_memory();
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    double first_ms = 0;
    for (std::size_t count : {100'000, 200'000}) {
        const auto links = offered(count);
        app::Grabber grabber(app::GrabberSettings{{}, "/downloads", true, false});
        const auto start = Clock::now();
        grabber.add_links(links, "Links from the browser", nullptr);
        const double ours = ms_since(start);
        const double sort = sort_ms(links, folder / "grabber-admit-bench.txt");
        std::printf("%7zu links: add_links %8.1f ms (%zu admitted, %zu packages), sort -u %8.1f ms, ratio %.2f\n",
                    count, ours, grabber.links().size(), grabber.packages.size(), sort, sort > 0 ? ours / sort : 0.0);
        if (count == 100'000) first_ms = ours;
        else std::printf("time for twice the links: %.2f times\n", first_ms > 0 ? ours / first_ms : 0.0);
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    return std::system((self.string() + " --memory").c_str()) == 0 ? 0 : 1;
}
