// The list file with 100,000 generated rows (addresses, paths, checksums,
// five log lines each): store::load beside CPython's json.load of the same
// file, the load of its first 10,000 rows as a window's start makes it, the settings alone as the crash monitor reads them at every
// start, the loader's peak memory beside the file's size, the window
// thread's share of the first save and of one after one row changed, and
// the saver's whole write (backups, atomic write, flushes) beside dd
// conv=fsync of the same bytes on the same disk. Prints figures; asserts
// nothing.
//
//   list_store_bench [folder on the disk to measure]   (default: the current folder)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/support/generated_rows.h"
#include "bench/support/peak_memory.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"

using namespace harvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t row_count = 100000;
constexpr int log_lines = 5;
constexpr std::size_t first_rows_read = 10000;  // the rows a window's start reads first

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh process of this program that only loads `path`; its peak
// resident size in KiB. The child reads its own high-water mark: the
// resource usage a parent gets back counts the parent's memory too, which
// a forked child shares until it starts the new program.
long loader_peak_kib(const fs::path& path) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    FILE* child = ::popen((self.string() + " --load " + path.string()).c_str(), "r");
    if (child == nullptr) return 0;
    long peak = 0;
    if (std::fscanf(child, "%ld", &peak) != 1) peak = 0;
    ::pclose(child);
    return peak;
}

double run_ms(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--load") {
        model::store::load_from(argv[2]);
        std::printf("%ld\n", bench::own_peak_kib());
        return 0;
    }
    const fs::path folder = fs::path(argc > 1 ? argv[1] : ".") / ("list-store-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "downloads.json";

    std::vector<model::Item> rows = bench::generated_rows(row_count, log_lines);
    const model::Settings settings;
    auto text = model::store::list_text(row_count + 1, rows, {}, std::nullopt, settings, {});
    if (!text || !model::store::write_list(path, *text)) return 1;
    std::printf("file: %zu rows, %.1f MB\n", rows.size(), static_cast<double>(text->size()) / 1e6);

    auto start = Clock::now();
    {
        // What a window's start reads before its first frame; the rest is
        // found and read after it.
        const model::store::LoadedList first = model::store::load_from(path, first_rows_read);
        std::printf("store::load of the first %zu rows (a window's start): %.0f ms\n", first.rows.size(),
                    ms_since(start));
    }
    start = Clock::now();
    model::store::LoadedList loaded = model::store::load_from(path);
    std::printf("store::load: %.0f ms (%zu rows)\n", ms_since(start), loaded.rows.size());
    start = Clock::now();
    const auto settings_alone = model::store::load_settings_from(path);
    std::printf("the settings alone (the crash monitor's read): %.1f ms%s\n", ms_since(start),
                settings_alone ? "" : " (not found)");
    const double python_ms = run_ms("python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " + path.string());
    std::printf("python3 json.load (process included): %.0f ms\n", python_ms);
    const long peak = loader_peak_kib(path);
    std::printf("peak RSS of a process that loads it: %.1f MB (%.2f x the file)\n",
                static_cast<double>(peak) / 1024, static_cast<double>(peak) * 1024 / static_cast<double>(text->size()));

    // The window thread's share: the pieces and the hand-over. The first
    // save after the start writes every row; a later one only those that
    // changed.
    auto saver = model::store::spawn_list_saver();
    const auto save = [&] {
        return model::store::save_to(*saver, path, loaded.next_id, loaded.rows, loaded.kept_rows, loaded.columns,
                                     loaded.settings, loaded.queues);
    };
    start = Clock::now();
    if (!save()) return 1;
    std::printf("window thread's share of the first save: %.0f ms\n", ms_since(start));
    saver->wait_idle();
    loaded.rows[row_count / 2].downloaded += 1;
    start = Clock::now();
    auto saved = save();
    std::printf("window thread's share of a save after one row changed: %.0f ms\n", ms_since(start));
    if (!saved) return 1;
    start = Clock::now();
    saver->wait_idle();
    std::printf("the saver's write (backups, atomic write, fsync): %.0f ms\n", ms_since(start));
    const double dd_ms = run_ms("dd if=" + path.string() + " of=" + (folder / "dd.out").string() +
                                " bs=1M conv=fsync status=none");
    std::printf("dd conv=fsync of the same bytes: %.0f ms\n", dd_ms);

    fs::remove_all(folder);
    return 0;
}
