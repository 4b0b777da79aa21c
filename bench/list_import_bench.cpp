// An import of a list file of 1,000,000 links, without a display: the file
// read, its links found and handed to the link grabber, which holds them
// all at the end, as the window does. The peak memory the import adds, in
// a process of its own, beside the bytes of the links and of the file, and
// the time it took, admitted in the window's slices. Exits 1 when a link
// went missing; asserts no figure.
//
//   list_import_bench [folder for the generated file]   (default: the current folder)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/grabber/grabber_import.h"
#include "bench/support/peak_memory.h"
#include "model/transfer/links_in_file.h"

using namespace harvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t link_count = 1'000'000;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Links on lines of their own, a few in prose, a split archive now and then.
std::size_t write_list(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    std::size_t link_bytes = 0;
    for (std::size_t k = 0; k < link_count; ++k) {
        const std::string link = k % 50 == 0 ? "https://dl" + std::to_string(k % 11) + ".example/set" +
                                                   std::to_string(k / 500) + ".part" + std::to_string(k % 7 + 1) +
                                                   "-" + std::to_string(k) + ".rar"
                                             : "https://files" + std::to_string(k % 97) + ".example/d/" +
                                                   std::to_string(k) + "/file-" + std::to_string(k) + ".zip";
        link_bytes += link.size();
        if (k % 5 == 0) out << "see " << link << " for the next part\r\n";
        else out << link << "\r\n";
    }
    return link_bytes;
}

int run(const fs::path& file) {
    const long before = bench::own_peak_kib();
    const auto start = Clock::now();
    auto found = model::transfer::links_in_file(file);
    if (!found) return 1;
    const double read_ms = ms_since(start);
    const long read_peak = bench::own_peak_kib() - before;
    app::Grabber grabber(app::GrabberSettings{{}, "/downloads", true, false});
    app::GrabberImport import(std::move(*found), "list.txt", {});
    while (!import.admit(grabber, app::grabber_import_slice)) {
    }
    const std::size_t offered = import.offered();
    const double total_ms = ms_since(start);
    std::printf("%ld %ld %zu %zu %f %f\n", bench::own_peak_kib() - before, read_peak, offered, grabber.links().size(),
                read_ms, total_ms);
    return grabber.links().size() == link_count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--run") return run(argv[2]);
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const fs::path file = folder / "list-import-bench.txt";
    const std::size_t link_bytes = write_list(file);
    const auto file_bytes = fs::file_size(file);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    FILE* child = ::popen((self.string() + " --run '" + file.string() + "'").c_str(), "r");
    long peak_kib = 0, read_kib = 0;
    std::size_t offered = 0, held = 0;
    double read_ms = 0, total_ms = 0;
    const bool read = child != nullptr &&
                      std::fscanf(child, "%ld %ld %zu %zu %lf %lf", &peak_kib, &read_kib, &offered, &held, &read_ms,
                                  &total_ms) == 6;
    const int status = child != nullptr ? ::pclose(child) : -1;
    fs::remove(file);
    if (!read) return 1;
    const double peak = static_cast<double>(peak_kib) * 1024.0;
    std::printf("%zu links (%zu MiB of links, a file of %ju MiB): the import adds %.0f MiB at its peak, "
                "%.2f times the links' bytes, %.2f times the file's\n",
                held, link_bytes >> 20, static_cast<std::uintmax_t>(file_bytes >> 20), peak / (1 << 20),
                peak / static_cast<double>(link_bytes), peak / static_cast<double>(file_bytes));
    std::printf("read and found in %.0f ms with a peak of %ld MiB, held by the grabber after %.0f ms (%zu offered)\n",
                read_ms, read_kib / 1024, total_ms, offered);
    return status == 0 ? 0 : 1;
}
