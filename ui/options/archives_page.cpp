/*
 * Draws two groups of controls that write directly into the working settings, so nothing is kept
 * here from one frame to the next. The archives group also reads the look-up of the extracting
 * programs from the state, which decides the line about the tool and the label and enabling of the
 * box under it. The link grabber group needs the settings alone. Places are fixed offsets from the
 * page origin, apart from the title's, which comes from its measured width.
 */
#include "ui/options/archives_page.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/options/archive_texts.h"
#include "i18n/tr.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/buttons/check/check_box.h"
#include "ui/options/option_widgets.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

using buttons::winui::check_box;

constexpr std::string_view title = "Archives and Link grabber";

// An entry's position is the value stored: picking the third writes 2 into extract_subfolder.
// Moving an entry would give the values already stored another meaning.
const std::vector<std::string> into_choices{"Into a folder named after it, when it holds several things",
                                           "Always into a folder named after it",
                                           "Straight into the archive's folder"};

void archives_group(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    const auto& palette = theme::active_palette();
    group_box(ui, origin.x, origin.y, 16, 92, 392, 228, "Archives");
    // The rows start at x, and limit is the right end handed to the check boxes, the paragraph and
    // the cut label, both counted from the page origin.
    const float x = origin.x + 30, limit = origin.x + 400;
    check_box(ui, working.extract_auto, x, origin.y + 110, "&Extract archives when their download completes", true, limit);
    check_box(ui, working.extract_delete, x, origin.y + 134, "&Then move the archives to the Trash", true, limit);
    memory::winui::label(ui, x, origin.y + 174, i18n::tr("What an archive holds goes:"), palette.text);
    const auto chosen =
        choice::winui::combo_box(ui, dialogs::design_rect(origin, 30, 181, 394, 202), into_choices,
                                 app::options::subfolder_entry(working.extract_subfolder), true, "opt-extract-into");
    // The index is compared with the list's size before it is narrowed to a byte, so this line can
    // store 0, 1 or 2 and nothing else.
    if (chosen.changed && chosen.index < into_choices.size())
        working.extract_subfolder = static_cast<std::uint8_t>(chosen.index);
    paragraphs::winui::paragraph(ui, x, origin.y + 226,
                                 i18n::tr("ZIP, 7Z, RAR, TAR, GZ and XZ; a split archive (.part1.rar, .7z.001) once\n"
                                          "every volume is in. A file there already is kept: the new one is numbered."),
                                 palette.text, limit, 13);
    const auto& tools = state.archive_tools;
    // The window's first frames come before the look-up's answer.
    const bool looked_up = state.archive_tools_found->peek(0).has_value();
    // Reads extract_in_place before the box below is drawn. A click on that box therefore reaches
    // this line's text in the next frame.
    const auto line = app::options::archive_tool_line(tools, working.extract_in_place, looked_up);
    text_widgets::winui::elided_label(ui, x, origin.y + 272, line.text, line.warning ? palette.warning : palette.text,
                                      limit, {"opt-rar-tool"});
    // Without Brennix the box keeps its value, greyed.
    check_box(ui, working.extract_in_place, x, origin.y + 294, app::options::in_place_label(tools, looked_up),
              tools.brennix.has_value(), limit);
}

// The three boxes stay enabled whatever the others hold, so this group needs no order among them.
void link_grabber_group(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    group_box(ui, origin.x, origin.y, 16, 320, 392, 132, "Link grabber");
    const float x = origin.x + 30, limit = origin.x + 400;
    check_box(ui, working.grabber_check, x, origin.y + 338, "&Look links up when they arrive (name, size, online)", true,
              limit);
    check_box(ui, working.grabber_hide_pages, x, origin.y + 362, "H&ide web pages", true, limit);
    check_box(ui, working.cnl_on, x, origin.y + 386, "&Accept Click'n'Load from web pages (port 9666)", true, limit);
    // The line break is part of the text handed to tr, so a changed break here is a changed text
    // to translate.
    paragraphs::winui::paragraph(ui, x, origin.y + 418,
                                 i18n::tr("Tasks → Link grabber, or the browser's \"Download all links\": a split\n"
                                          "archive's volumes are one package, the other links of a page another."),
                                 theme::active_palette().text_disabled, limit, 13);
}

}  // namespace

// The width is measured on the untranslated title in the bold heading font: if it came to 200,
// title_x would be 406 - 200 = 206.
void archives_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin) {
    // The bold title ends at x 406 whatever its English width.
    const float title_x = 406 - ui.text_width(heading_font(true), title);
    // Takes the same constant that was measured; another text here would no longer fit title_x.
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_archives, title, true, title_x, 61, 406);
    archives_group(ui, state, origin);
    link_grabber_group(ui, state.working, origin);
}

}  // namespace harvel::ui::options
