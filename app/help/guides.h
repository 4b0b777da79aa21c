#pragma once
// The guide pages every Help button, link and key names by topic
// ("options.md", "browser-help.md#options"), found as
// model/guides/guide_address.h says. `open_guide` finds the address and
// hands it to the desktop's opener on a job of its own (the window thread
// never looks at the disk for it); an off-screen run opens nothing and
// logs nothing. When no program opens it, a notice gives the page's path
// (or address) for the user to open by hand.

#include <string>
#include <string_view>

#include "model/guides/guide_address.h"

namespace harvel::app::help {

// The addresses are found below the windows, where the console finds them too.
using model::file_address;
using model::guide_address;
using model::guide_file;
using model::page_folders;
using model::project_address;
using model::running_program;

// The notice's title (English, translated when drawn) and text.
inline constexpr std::string_view guide_notice_title = "Help";
std::string guide_not_opened_text(std::string_view page, std::string_view reason);

void open_guide(std::string_view topic);
// The job's work: opens the topic's page, or leaves the notice.
void open_guide_work(std::string_view topic, std::string_view language);

}  // namespace harvel::app::help
