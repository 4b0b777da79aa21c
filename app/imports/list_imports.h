#pragma once
// The list imports under way: each file is read and scanned on an "asked"
// thread of its own with no deadline, and the window thread takes the
// finished ones in the order they were started. An import whose thread
// could not start, or whose reading broke off, finishes as a failure, so
// that no import is awaited for ever.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "app/launch/answer_slot.h"
#include "app/wake/wake.h"
#include "model/transfer/links_in_file.h"

namespace harvel::app {

inline constexpr std::string_view export_ef2_picker = "app-export-ef2";
inline constexpr std::string_view export_text_picker = "app-export-txt";
inline constexpr std::string_view import_picker = "app-import";

using ImportResult = model::transfer::LinksFileResult;
using ListReader = std::function<ImportResult(const std::filesystem::path&)>;
using ImportSlot = launch::SharedAnswerSlot<std::filesystem::path, ImportResult>;

struct RunningImport {
    std::filesystem::path path;
    ImportSlot slot;
};

struct ListImports {
    ListReader read = model::transfer::links_in_file;
    std::vector<RunningImport> running;  // in start order
};

struct FinishedImport {
    std::filesystem::path path;
    ImportResult result;
};

void start_list_import(ListImports& imports, std::filesystem::path path, const WakeFunction& wake,
                       const launch::ThreadStart& start = launch::start_detached_thread);

// The finished imports, in start order, taken out of `imports`.
std::vector<FinishedImport> take_finished_imports(ListImports& imports);

}  // namespace harvel::app
