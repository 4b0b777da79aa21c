#pragma once
// A dump condensed for the report: its exception, threads with named and
// inlined frames, modules and system details. `analyze_dump` reads the
// file, mends its module list, unwinds every thread through elfutils'
// libdwfl and names the frames from the symbol folders' debug files or
// the modules' own files, never from a file whose build ID differs.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crash/modules/module_record.h"

namespace harvel::crash {

struct DumpFrame {
    std::optional<std::string> function;  // as symbolised, not cleaned
    std::optional<std::string> file;
    std::optional<std::uint32_t> line;
    std::optional<std::string> module;  // the module's file name
    std::uint64_t offset = 0;           // from the module's base, else the address
    bool operator==(const DumpFrame&) const = default;
};

struct DumpThread {
    std::uint32_t id = 0;
    std::optional<std::string> name;
    std::vector<DumpFrame> frames;  // innermost first
    bool operator==(const DumpThread&) const = default;
};

struct DumpAnalysis {
    std::optional<std::string> crash_reason;
    std::optional<std::uint64_t> crash_address;
    std::optional<std::uint32_t> crashing_thread;
    std::vector<DumpThread> threads;
    std::vector<ModuleRecord> modules;
    std::vector<std::string> modules_without_symbols;  // ascending, each once
    std::string dump_os;
    std::optional<std::string> dump_os_version;
    std::string dump_cpu;
    std::optional<std::string> dump_cpu_info;
    std::uint64_t cpu_count = 0;
};

// The debug information the analyses read, kept for the next analysis of
// the same modules at the same places: reading a large program's debug
// information is most of an analysis' time. Used by one analysis at a time.
class KeptDebugFiles {
public:
    KeptDebugFiles();
    ~KeptDebugFiles();
    KeptDebugFiles(const KeptDebugFiles&) = delete;
    KeptDebugFiles& operator=(const KeptDebugFiles&) = delete;

    struct Modules;
    Modules& modules() { return *modules_; }

private:
    std::unique_ptr<Modules> modules_;
};

// Blocks the calling thread for the whole analysis. `symbol_folders` are
// tried in order for each module's debug file (at
// <folder>/.build-id/<2 hex>/<rest>.debug); missing ones are skipped.
std::expected<DumpAnalysis, std::string> analyze_dump(const std::filesystem::path& dump,
                                                      const std::vector<std::filesystem::path>& symbol_folders);

// The same over a dump already read into memory.
std::expected<DumpAnalysis, std::string> analyze_dump_bytes(
    std::vector<std::uint8_t> bytes, const std::vector<std::filesystem::path>& symbol_folders);

// The same, naming the frames from the debug information `kept` holds
// and keeping what it reads there.
std::expected<DumpAnalysis, std::string> analyze_dump_bytes(
    std::vector<std::uint8_t> bytes, const std::vector<std::filesystem::path>& symbol_folders,
    KeptDebugFiles& kept);

}  // namespace harvel::crash
