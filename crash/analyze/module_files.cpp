#include "crash/analyze/module_files.h"

#include <elfutils/libdwelf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "crash/analyze/hex_text.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

constexpr std::string_view debug_files_target = "debug_files";
constexpr std::string_view system_debug_folder = "/usr/lib/debug";

std::vector<std::uint8_t> build_id_of(Elf* elf) {
    const void* id = nullptr;
    const ssize_t length = dwelf_elf_gnu_build_id(elf, &id);
    if (length <= 0) return {};
    const auto* first = static_cast<const std::uint8_t*>(id);
    return {first, first + length};
}

// The file at `path` as a descriptor, when its build ID is `wanted`.
int open_matching(const std::string& path, const std::vector<std::uint8_t>& wanted) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    Elf* elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr);
    const bool same = elf != nullptr && build_id_of(elf) == wanted;
    if (elf) elf_end(elf);
    if (!same) {
        logging::logger(debug_files_target)->info("{}: not the build the dump recorded, left unused", path);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The module's own file at its recorded path.
int find_elf(Dwfl_Module*, void** userdata, const char*, Dwarf_Addr, char** file_name, Elf** elfp) {
    const DumpModuleEntry* module = static_cast<const ModuleSlot*>(*userdata)->module;
    const int fd = open_matching(module->code_file, module->build_id);
    if (fd < 0) return -1;
    *file_name = ::strdup(module->code_file.c_str());
    *elfp = nullptr;  // libdwfl opens it from the descriptor
    return fd;
}

// The symbol folders' debug files, named by build ID, then the system's;
// without one, libdwfl reads the debug information the module's own file
// holds.
int find_debuginfo(Dwfl_Module*, void** userdata, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                   char** debuginfo_file_name) {
    const auto* slot = static_cast<const ModuleSlot*>(*userdata);
    const DumpModuleEntry* module = slot->module;
    if (module->build_id.size() < 2) return -1;
    const std::string id = hex_text(module->build_id);
    std::vector<std::filesystem::path> folders = *slot->folders;
    // The system's own debug files (Debian's -dbg and -dbgsym packages)
    // come after the symbol folders.
    folders.push_back(system_debug_folder);
    for (const auto& folder : folders) {
        const auto path = folder / ".build-id" / id.substr(0, 2) / (id.substr(2) + ".debug");
        const int fd = open_matching(path.string(), module->build_id);
        if (fd < 0) continue;
        logging::logger(debug_files_target)->info("{}: debug file {}", module->code_file, path.string());
        *debuginfo_file_name = ::strdup(path.c_str());
        return fd;
    }
    return -1;
}

const Dwfl_Callbacks callbacks = {
    .find_elf = find_elf,
    .find_debuginfo = find_debuginfo,
    .section_address = dwfl_offline_section_address,
    .debuginfo_path = nullptr,
};

}  // namespace

const Dwfl_Callbacks& module_file_callbacks() { return callbacks; }

Dwfl_Module* report_module(Dwfl* dwfl, ModuleSlot& slot) {
    const DumpModuleEntry& module = *slot.module;
    if (module.code_file.empty() || module.size == 0) return nullptr;
    Dwfl_Module* reported =
        dwfl_report_module(dwfl, module.code_file.c_str(), module.base, module.base + module.size);
    void** userdata = nullptr;
    if (reported && dwfl_module_info(reported, &userdata, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        *userdata = &slot;
    return reported;
}

}  // namespace harvel::crash
