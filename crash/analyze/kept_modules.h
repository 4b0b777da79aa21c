#pragma once
// The modules an analysis names its frames from, each in a Dwfl of its own
// that holds the debug information libdw has read so far, kept by the
// module's file, build ID, place and symbol folders.

#include <elfutils/libdwfl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "crash/analyze/dump_analysis.h"
#include "crash/analyze/minidump_file.h"
#include "crash/analyze/module_files.h"

namespace harvel::crash {

struct KeptDebugFiles::Modules {
    // The kept module for `module`, reported first when none is kept;
    // null when its file can't be reported.
    Dwfl_Module* find(const DumpModuleEntry& module, const std::vector<std::filesystem::path>& folders);

private:
    struct DwflEnd {
        void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
    };
    struct Kept {
        DumpModuleEntry module;  // what the slot points at
        std::vector<std::filesystem::path> folders;
        ModuleSlot slot;
        std::unique_ptr<Dwfl, DwflEnd> dwfl;
        Dwfl_Module* reported = nullptr;
    };
    using Key = std::tuple<std::string, std::vector<std::uint8_t>, std::uint64_t, std::uint32_t,
                           std::vector<std::filesystem::path>>;

    std::map<Key, std::unique_ptr<Kept>> kept_;
};

}  // namespace harvel::crash
