#include "ui/options/archives_page.h"

#include <string_view>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/options/option_widgets.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

using buttons::winui::check_box;

constexpr std::string_view title = "Archives and Link grabber";

void link_grabber_group(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    group_box(ui, origin.x, origin.y, 16, 320, 392, 132, "Link grabber");
    const float x = origin.x + 30, limit = origin.x + 400;
    check_box(ui, working.grabber_check, x, origin.y + 338, "Look links up when they arrive (name, size, online)", true,
              limit);
    check_box(ui, working.grabber_hide_pages, x, origin.y + 362, "Hide web pages", true, limit);
    check_box(ui, working.cnl_on, x, origin.y + 386, "Accept Click'n'Load from web pages (port 9666)", true, limit);
    paragraphs::winui::paragraph(ui, x, origin.y + 418,
                                 i18n::tr("Tasks → Link grabber, or the browser's \"Download all links\": a split\n"
                                          "archive's volumes are one package, the other links of a page another."),
                                 theme::active_palette().text_disabled, limit, 13);
}

}  // namespace

void archives_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin) {
    // The bold title ends at x 406 whatever its English width.
    const float title_x = 406 - ui.text_width(heading_font(true), title);
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_archives, title, true, title_x, 61, 406);
    link_grabber_group(ui, state.working, origin);
}

}  // namespace harvel::ui::options
