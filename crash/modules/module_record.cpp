// A module entry of the reader turned into the report's record.

#include "crash/modules/module_record.h"

namespace harvel::crash {

// Cuts a dump's module entry down to a report's record: both file paths lose their folders, and
// the remaining fields carry over unchanged.
std::string module_file_name(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name, since nothing follows the last one.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

ModuleRecord module_record(const DumpModuleEntry& module) {
    return ModuleRecord{.name = module_file_name(module.code_file),
                        .version = module.version,
                        .debug_file = module.debug_file ? std::optional(module_file_name(*module.debug_file))
                                                        : std::nullopt,
                        .debug_id = module.debug_id,
                        .base = module.base,
                        .size = module.size};
}

}  // namespace harvel::crash
