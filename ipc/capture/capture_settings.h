#pragma once
// The capture settings read afresh from the list file for every browser
// message: only the ten keys of its `settings` member become values, the
// downloads and everything else are checked as JSON and skipped as they
// stream by, so a list of any length is read in flat memory. Any fault
// gives the defaults whole, never a mix.

#include <filesystem>

#include "ipc/capture/capture_rules.h"

namespace harvel::ipc {

// From downloads.json in the data folder; the defaults without one.
CaptureRules load_capture_rules();

// From the list file at `list_file`.
CaptureRules load_capture_rules_from(const std::filesystem::path& list_file);

}  // namespace harvel::ipc
