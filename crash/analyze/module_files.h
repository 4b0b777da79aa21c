#pragma once
// How libdwfl finds a dump's module files: the module's own file at its
// recorded path, and its debug file in the symbol folders or the system's
// debug folder, each only when its build ID is the one the dump recorded.
// No debuginfod, which would send the IDs out.

#include <elfutils/libdwfl.h>

#include <filesystem>
#include <vector>

#include "crash/analyze/minidump_file.h"

namespace harvel::crash {

// What libdwfl hands back to the callbacks of each module: set as the
// module's user data once it is reported. Both must outlive the Dwfl.
struct ModuleSlot {
    const DumpModuleEntry* module = nullptr;
    const std::vector<std::filesystem::path>* folders = nullptr;
};

const Dwfl_Callbacks& module_file_callbacks();

// Reports `slot`'s module at its recorded place; null when it has no file
// or no size, or libdwfl refused it.
Dwfl_Module* report_module(Dwfl* dwfl, ModuleSlot& slot);

}  // namespace harvel::crash
