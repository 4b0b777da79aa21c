// Prints a dump's analysis as JSON, for the tests that compare it with
// lldb and elfutils: read_dump DUMP [SYMBOL_FOLDER...].

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crash/analyze/dump_analysis.h"

namespace {

template <typename T>
nlohmann::json optional_value(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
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
    out["dump_cpu"] = analysis->dump_cpu;
    out["dump_cpu_info"] = optional_value(analysis->dump_cpu_info);
    out["cpu_count"] = analysis->cpu_count;
    out["modules_without_symbols"] = analysis->modules_without_symbols;
    for (const auto& module : analysis->modules)
        out["modules"].push_back({{"name", module.name},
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
