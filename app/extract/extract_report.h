#pragma once
// What an extraction's outcome says in the download's log: the lines of a
// success (files, entries left out, numbered names, the Trash) and the one
// sentence of a failure. A damaged archive's detail and each left-out
// entry go to the program's log only.

#include <string>
#include <string_view>
#include <vector>

#include "app/extract/extraction_job.h"
#include "extract/lib/records.h"

namespace harvel::app::extractq {

std::vector<std::string> success_lines(const extract::ExtractOutcome& outcome, TrashOutcome trash);
// "Couldn't extract {name}: {why}".
std::string failure_text(std::string_view name, const extract::ExtractError& error);

}  // namespace harvel::app::extractq
