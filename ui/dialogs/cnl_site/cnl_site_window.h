#pragma once
// The question a web page's first Click'n'Load post raises: may this site
// send links to the link grabber? Allow, Block or Not now; closing the
// window is Not now.

#include <cstdint>
#include <string>

#include "app/clicknload/click_n_load.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::dialogs {

inline constexpr Extent cnl_site_size{420, 116};

// The question, the site isolated from the text around it.
std::string cnl_site_question(const app::ClickNLoadSite& site, std::uint64_t links);

app::PromptAnswer cnl_site_body(memory::WidgetUi& ui, const app::ClickNLoadSite& site, std::uint64_t links,
                                memory::Point origin);

app::PromptAnswer cnl_site_window(DialogOwner& owner, const app::ClickNLoadSite& site, std::uint64_t links);

// The pending step: drawn while a site waits for its answer.
void show_cnl_site(app::App& app, DialogOwner& owner);

}  // namespace harvel::ui::dialogs
