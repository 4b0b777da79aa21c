#include "app/imports/list_imports.h"

#include "i18n/tr.h"

namespace harvel::app {

void start_list_import(ListImports& imports, std::filesystem::path path, const WakeFunction& wake,
                       const launch::ThreadStart& start) {
    auto slot = launch::AnswerSlot<std::filesystem::path, ImportResult>::make_empty();
    launch::ask(
        slot, path, launch::forever, launch::AnswerClock::duration::zero(), wake,
        [read = imports.read](const std::filesystem::path& file) { return read(file); }, start);
    imports.running.push_back({std::move(path), std::move(slot)});
}

std::vector<FinishedImport> take_finished_imports(ListImports& imports) {
    std::vector<FinishedImport> finished;
    std::erase_if(imports.running, [&](RunningImport& import) {
        if (auto answer = import.slot->peek(import.path)) {
            finished.push_back({std::move(import.path), std::move(*answer)});
            return true;
        }
        if (import.slot->busy()) return false;
        // No thread ran the reading, or it broke off (the log says why).
        finished.push_back({std::move(import.path),
                            std::unexpected(model::transfer::Io{i18n::tr("the reading stopped before its end")})});
        return true;
    });
    return finished;
}

}  // namespace harvel::app
