#pragma once
// The guide pages every Help button, link and key names by topic
// ("options.md", "browser-help.md#options"), found as
// model/guides/guide_address.h says. `open_guide` finds the address and
// hands it to the desktop's opener on a job of its own (the window thread
// never looks at the disk for it); an off-screen run opens nothing and
// logs nothing.

#include <string_view>

#include "model/guides/guide_address.h"

namespace harvel::app::help {

// The addresses are found below the windows, where the console finds them too.
using model::file_address;
using model::guide_address;
using model::page_folders;
using model::project_address;
using model::running_program;

void open_guide(std::string_view topic);

}  // namespace harvel::app::help
