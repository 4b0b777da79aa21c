#pragma once
// The proxy scripts fetched so far, by the address the settings name them
// with. Downloads take the script from here each time their options are
// built, so a fetch that finishes later reaches the next download. Entries
// live as long as the process: an address no longer configured is simply
// never asked for again.

#include <memory>
#include <string>
#include <string_view>

namespace harvel::model {

using SharedScript = std::shared_ptr<const std::string>;

// Null until a script was kept for the address (trimmed first).
SharedScript pac_script_for(std::string_view address);

// Replaces what was kept for the address (trimmed first).
void keep_pac_script(std::string_view address, std::string script);

}  // namespace harvel::model
