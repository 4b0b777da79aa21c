/*
 * Draws the Proxy page directly over the working settings, which its widgets change at once. The
 * rows are called from top to bottom, and the order counts: "Get System" and the mode radios come
 * before the fields, so the fields are greyed by the mode chosen in the same frame. The adapter
 * row takes the whole options state instead of the settings alone, because the adapters' listing
 * is kept there between frames.
 */
#include "ui/options/proxy_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/options/proxy_page_choices.h"
#include "i18n/tr.h"
#include "model/network/proxy_choices.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/paragraphs/breaking/wrap_lines.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/images/crisp_image.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using buttons::winui::check_box;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// The same y is given twice: the rectangle has no height and serves only to turn the design's
// points into the page's.
void frame_line(memory::WidgetUi& ui, memory::Point origin, float x, float y, float length) {
    const widgets::Rect line = design_rect(origin, x, y, x + length, y);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, theme::active_palette().group_line);
}

// The icon, the title (one line at x 112 when it fits before the button,
// else wrapped and ending 8 points before it) and "&Get System".
void heading_row(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    const widgets::Rect icon = design_rect(origin, 21, 50, 53, 82);
    icons::paint_toolbar_icon(ui.painter(), icons::DrawnIcon::page_proxy, true,
                              widgets::crisp_place(icon, ui.painter().pixels_per_point).rect);
    // Between 93 and 160 points wide, so the button's left edge at first lies between x 240 and
    // 307.
    const float button_width = std::max(93.0f, caption_button_width(ui, "&Get System", 160));
    const text::Font font = heading_font(true);
    const std::string title = i18n::tr("Proxy / socks configuration");
    const text::MeasureText measure = [&ui, &font](std::string_view text) { return ui.text_width(font, text); };
    // The 69 is the room that isn't the title's: the icon ends at x 53, a gap of 8 puts the text
    // at 61, and another 8 stay free before the button. A 93-point button leaves 238 points, a
    // 160-point one 171.
    const std::vector<std::string> lines =
        paragraphs::wrap_lines(measure, title, std::min(400 - button_width, 307.0f) - 69);
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measure(line));
    // A line that stays wider than its room pushes the button's left edge to the right, though not
    // past 307. With a 160-point button and a widest line of 190, the edge moves from 240 to 259
    // and the button shrinks to 141.
    const float button_left = std::max(400 - button_width, std::min(widest + 69, 307.0f));
    // The system's proxy is read only on a click, and the rows below already draw with what it
    // changed.
    if (text_button(ui, design_rect(origin, button_left, 61, 400, 82), "&Get System", ButtonKind::normal, false).clicked)
        opt::apply_system_proxy(working, opt::read_system_proxy());
    // With the button at x 307, a title of up to 187 points fits here on one line.
    if (lines.size() == 1 && 112 + measure(title) <= button_left - 8) {
        anchored_title(ui, font, origin.x + 112, origin.y + 69, "Proxy / socks configuration");
        return;
    }
    // Lines share a left edge set by the widest one, which ends 8 points before the button.
    const float left = button_left - 8 - widest;
    // Centres the block of baselines, 15 points apart, on y 69, then rounds each one: two lines
    // give 61.5 and 76.5, drawn at 62 and 77; three give 54, 69 and 84.
    const float first = 69 - 7.5f * static_cast<float>(lines.size() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float baseline = std::round(first + 15 * static_cast<float>(i));
        if (ui.engine())
            widgets::paint_label(ui.painter(), ui.canvas(), font, std::round(origin.x + left), origin.y + baseline,
                                 lines[i], theme::active_palette().text);
    }
}

void browser_switch(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    // The box gets an empty caption because its text has to wrap; the paragraph beside it stands
    // in for the caption.
    check_box(ui, working.proxy_from_browser, origin.x + 30, origin.y + 100, "", true);
    const std::size_t lines = paragraphs::winui::paragraph(
        ui, origin.x + 46, origin.y + 104,
        i18n::tr("Use proxy/socks from a browser's request if there are download errors /\n"
                 "for the downloads intercepted from the browser"),
        // Wrapped inside the page area (it ends at x 421), not at 46 + 380.
        theme::active_palette().text, origin.x + 416, 13);
    // Lets the separate text act as the box's caption, working on the same setting. Its height
    // follows the wrapped lines: two of them end it at y 127, just above the line at 128.
    text_widgets::winui::caption_area(ui, design_rect(origin, 46, 99, 426, 99 + 13 * static_cast<float>(lines) + 2),
                                      text_widgets::WidgetKey("proxy-from-browser"), working.proxy_from_browser, true);
}

void mode_radios(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    frame_line(ui, origin, 22, 128, 380);
    frame_line(ui, origin, 22, 159, 380);
    frame_line(ui, origin, 21, 187, 380);
    frame_line(ui, origin, 21, 242, 380);
    // A caption's position here is the value stored in `proxy_mode`, so the order has to agree
    // with the model's mode constants that mode_fields compares against; `places` follows the same
    // order.
    constexpr std::array<std::string_view, 4> captions{"&No proxy/socks", "Use s&ystem settings",
                                                       "Use au&tomatic configuration script",
                                                       "&Manual proxy/socks configuration"};
    constexpr std::array<std::array<float, 2>, 4> places{{{21, 137}, {21, 167}, {21, 194}, {22, 250}}};
    std::array<memory::Response, 4> radios;
    // All four are drawn with the mode the frame began with. A change is stored only after the
    // loop, so the mark moves on the next frame while the fields below follow at once.
    for (std::size_t i = 0; i < radios.size(); ++i)
        radios[i] = buttons::winui::radio_button(ui, working.proxy_mode == i, origin.x + places[i][0],
                                                 origin.y + places[i][1], captions[i], true);
    // The four answers are handed over together as one group, and moving the focus within it also
    // chooses the mode. Clicks are applied afterwards, so a click wins over a move in the same
    // frame.
    const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios);
    if (move.moved) working.proxy_mode = static_cast<std::uint8_t>(move.index);
    for (std::size_t i = 0; i < radios.size(); ++i)
        if (radios[i].clicked) working.proxy_mode = static_cast<std::uint8_t>(i);
}

// The fields are drawn in each mode and only greyed outside their own, so an address typed for the
// manual proxy is still there after a visit to another mode.
void mode_fields(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const auto label = [&](float x, float y, std::string_view english, bool enabled) {
        memory::winui::label(ui, origin.x + x, origin.y + y, i18n::tr(english),
                             enabled ? palette.text : palette.text_disabled);
    };
    // Needs the id of the field it names, so the field has to be drawn first; that is why the
    // captions follow the boxes in the code though they stand above or beside them.
    const auto field_label = [&](memory::UiId field, float x, float y, std::string_view english, bool enabled) {
        edit::winui::field_label(ui, field, origin.x + x, origin.y + y, english,
                                 enabled ? palette.text : palette.text_disabled, enabled);
    };
    const bool script = working.proxy_mode == model::proxy_mode_script;
    const auto script_field = edit_field(ui, design_rect(origin, 90, 213, 395, 236), working.proxy_script, script);
    field_label(script_field.id, 30, 228, "&Address", script);

    const bool manual = working.proxy_mode == model::proxy_mode_manual;
    const auto host = edit_field(ui, design_rect(origin, 30, 286, 167, 310), working.proxy_host, manual);
    // The lower bound is 1, so port 0 can't be chosen here.
    const auto port =
        choice::winui::number_box(ui, design_rect(origin, 172, 286, 223, 310), working.proxy_port, 1, 65535, manual);
    const auto user = edit_field(ui, design_rect(origin, 229, 286, 307, 310), working.proxy_user, manual);
    const auto pass =
        edit::winui::edit_box(ui, design_rect(origin, 312, 286, 395, 310), working.proxy_pass, manual, false, true);
    field_label(host.id, 30, 280, "Proxy server a&ddress", manual);
    field_label(port.id, 172, 278, "Po&rt", manual);
    field_label(user.id, 229, 278, "Us&erName", manual);
    field_label(pass.id, 313, 278, "Pass&word", manual);
    label(30, 326, "Use this proxy for the following protocols:", manual);
    check_box(ui, working.proxy_http, origin.x + 30, origin.y + 334, "htt&p", manual);
    check_box(ui, working.proxy_https, origin.x + 97, origin.y + 334, "http&s", manual);
    check_box(ui, working.proxy_ftp, origin.x + 174, origin.y + 334, "&ftp", false);
    text_button(ui, design_rect(origin, 235, 339, 394, 360), "Ad&vanced / Socks...", ButtonKind::disabled, false);
    frame_line(ui, origin, 21, 372, 381);
}

void adapter_rows(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    // One listing serves both the combo box and the line under it, so the two can't disagree about
    // which adapters exist.
    const std::vector<engine::NetAdapter>& adapters = listed_adapters(ui, state);
    memory::winui::label(ui, origin.x + 27, origin.y + 395, i18n::tr("Network adapter:"), palette.text);
    entries_combo(ui, design_rect(origin, 130, 380, 395, 401),
                  opt::adapter_entries(adapters, state.working.net_adapter), true, "opt-adapter",
                  state.working.net_adapter);

    // Worked out after the combo box, so the text already describes an adapter picked in this
    // frame.
    const opt::AdapterState shown = opt::adapter_state(state.working.net_adapter, adapters);
    // This and `text` are views into `shown.text`, so `shown` has to stay alive and unchanged
    // through the loop.
    std::string_view rest = shown.text;
    // At most two lines are drawn, at y 422 and 437, above the frame line at 447; more are
    // dropped. "a\r\nb\nc" shows "a" and "b", the carriage return being cut off so that it isn't
    // drawn. The line number in the key keeps the two labels apart.
    for (std::uint64_t line = 0; line < 2 && !rest.empty(); ++line) {
        const std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        text_widgets::winui::elided_label(ui, origin.x + 27, origin.y + 422 + 15 * static_cast<float>(line), text,
                                          shown.error ? palette.error : palette.text, origin.x + 400,
                                          text_widgets::WidgetKey("opt-adapter-state", line));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    frame_line(ui, origin, 21, 447, 381);
}

}  // namespace

void proxy_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    heading_row(ui, working, origin);
    browser_switch(ui, working, origin);
    mode_radios(ui, working, origin);
    mode_fields(ui, working, origin);
    adapter_rows(ui, state, origin);
    check_box(ui, working.ftp_passive, origin.x + 27, origin.y + 453, "&Use FTP in PASV mode", true);
}

}  // namespace harvel::ui::options
