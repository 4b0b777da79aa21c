#include "crash/analyze/kept_modules.h"

namespace harvel::crash {
namespace {

// Damaged dumps may name modules without end; past this many, the kept
// ones are dropped and the next analyses start again.
constexpr std::size_t most_kept = 32;

}  // namespace

KeptDebugFiles::KeptDebugFiles() : modules_(std::make_unique<Modules>()) {}
KeptDebugFiles::~KeptDebugFiles() = default;

Dwfl_Module* KeptDebugFiles::Modules::find(const DumpModuleEntry& module,
                                           const std::vector<std::filesystem::path>& folders) {
    Key key{module.code_file, module.build_id, module.base, module.size, folders};
    if (const auto found = kept_.find(key); found != kept_.end()) return found->second->reported;
    if (kept_.size() >= most_kept) kept_.clear();

    auto kept = std::make_unique<Kept>();
    kept->module = module;
    kept->folders = folders;
    kept->slot = {&kept->module, &kept->folders};
    kept->dwfl.reset(dwfl_begin(&module_file_callbacks()));
    if (kept->dwfl) {
        dwfl_report_begin(kept->dwfl.get());
        kept->reported = report_module(kept->dwfl.get(), kept->slot);
        dwfl_report_end(kept->dwfl.get(), nullptr, nullptr);
    }
    Dwfl_Module* reported = kept->reported;
    kept_.emplace(std::move(key), std::move(kept));
    return reported;
}

}  // namespace harvel::crash
