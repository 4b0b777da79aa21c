// The dump reader driven from the tests:
//   read_dump DUMP [SYMBOL_FOLDER...]  prints the analysis as JSON, which
//                                      the tests compare with lldb and elfutils;
//   read_dump --repair IN OUT          writes IN with its module list mended;
//   read_dump --mutate DUMP            analyses DUMP cut at every stream
//                                      boundary and with random bytes flipped.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <nlohmann/json.hpp>
#include <cstring>
#include <string>
#include <vector>

#include "crash/analyze/dump_analysis.h"
#include "crash/modules/module_repair.h"

namespace {

template <typename T>
nlohmann::json optional_value(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

std::vector<std::uint8_t> read_bytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Every prefix that ends at a stream's start or end, then 200 copies with
// a few bytes flipped; each must read back or fail with a text.
int mutate(const std::vector<std::uint8_t>& dump) {
    std::vector<std::size_t> cuts = {0, 4, 16, 32};
    std::uint32_t count = 0, directory = 0;
    if (dump.size() >= 16) {
        std::memcpy(&count, dump.data() + 8, 4);
        std::memcpy(&directory, dump.data() + 12, 4);
    }
    for (std::uint32_t k = 0; k < count && directory + 12 * (k + 1) <= dump.size(); ++k) {
        std::uint32_t size = 0, rva = 0;
        std::memcpy(&size, dump.data() + directory + 12 * k + 4, 4);
        std::memcpy(&rva, dump.data() + directory + 12 * k + 8, 4);
        for (const std::size_t cut : {std::size_t{rva}, std::size_t{rva} + size, std::size_t{rva} + size / 2})
            if (cut < dump.size()) cuts.push_back(cut);
    }
    int read = 0, failed = 0;
    // Every copy names its frames from the one reading of the debug files.
    harvel::crash::KeptDebugFiles kept;
    const auto run = [&](std::vector<std::uint8_t> bytes) {
        (harvel::crash::analyze_dump_bytes(std::move(bytes), {}, kept) ? read : failed)++;
    };
    for (const std::size_t cut : cuts) run({dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(cut)});
    std::mt19937 random(20251228);
    for (int round = 0; round < 200 && !dump.empty(); ++round) {
        std::vector<std::uint8_t> bytes = dump;
        // Mostly the header, directory and small streams, where a flip moves offsets.
        const std::size_t span = round % 2 == 0 ? std::min<std::size_t>(bytes.size(), 4096) : bytes.size();
        for (int flip = 0; flip < 8; ++flip)
            bytes[random() % span] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        run(std::move(bytes));
    }
    std::printf("%d read, %d failed\n", read, failed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string_view mode = argv[1];
    if (mode == "--repair" && argc == 4) {
        const auto repaired = harvel::crash::repair_module_list(read_bytes(argv[2]));
        std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(repaired.data()),
                                                       static_cast<std::streamsize>(repaired.size()));
        return 0;
    }
    if (mode == "--mutate" && argc == 3) return mutate(read_bytes(argv[2]));
    const std::vector<std::filesystem::path> folders(argv + 2, argv + argc);
    const auto analysis = harvel::crash::analyze_dump(argv[1], folders);
    if (!analysis) {
        std::fprintf(stderr, "%s\n", analysis.error().c_str());
        return 1;
    }
    nlohmann::json out;
    out["crash_reason"] = optional_value(analysis->crash_reason);
    out["crash_address"] = optional_value(analysis->crash_address);
    out["crashing_thread"] = optional_value(analysis->crashing_thread);
    out["dump_os"] = analysis->dump_os;
    out["dump_os_version"] = optional_value(analysis->dump_os_version);
    out["dump_cpu"] = analysis->dump_cpu;
    out["dump_cpu_info"] = optional_value(analysis->dump_cpu_info);
    out["cpu_count"] = analysis->cpu_count;
    out["modules_without_symbols"] = analysis->modules_without_symbols;
    for (const auto& module : analysis->modules)
        out["modules"].push_back({{"name", module.name},
                                  {"version", optional_value(module.version)},
                                  {"debug_file", optional_value(module.debug_file)},
                                  {"debug_id", optional_value(module.debug_id)},
                                  {"base", module.base},
                                  {"size", module.size}});
    for (const auto& thread : analysis->threads) {
        nlohmann::json frames = nlohmann::json::array();
        for (const auto& frame : thread.frames)
            frames.push_back({{"function", optional_value(frame.function)},
                              {"file", optional_value(frame.file)},
                              {"line", optional_value(frame.line)},
                              {"module", optional_value(frame.module)},
                              {"offset", frame.offset}});
        out["threads"].push_back({{"id", thread.id}, {"name", optional_value(thread.name)}, {"frames", frames}});
    }
    std::puts(out.dump(1).c_str());
    return 0;
}
