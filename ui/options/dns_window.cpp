/*
 * Edits a DnsWindowState in three steps that depend on their order: the way of asking is settled
 * first, the rows for the server are chosen from it and the provider, and the fields are then
 * checked as a whole. The outcome of that check enables OK, has a say in the "Test" button and
 * supplies the choice that a test is started with. Nothing here writes to the settings; the caller
 * gets the answer of the OK and Cancel pair.
 */
#include "ui/options/dns_window.h"

#include <array>

#include "app/options/dns_edit.h"
#include "engine/dns/dns_provider.h"
#include "i18n/tr.h"
#include "model/network/dns_choice.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;

// The index plus one is the dns_mode stored: "plain DNS" at 0 is mode 1 and "DNS over HTTPS" at 2
// is mode 3. Mode 0 has no button here.
constexpr std::array<std::string_view, 3> way_captions{"plain DNS", "DNS over TLS", "DNS over HTTPS"};

// Leaves the chosen way in edit.dns_mode before server_rows reads it, so the rows below change in
// the same frame, while the radio buttons, already drawn, show it in the next.
void ways(memory::WidgetUi& ui, opt::DnsWindowState& edit, memory::Point origin) {
    memory::winui::label(ui, origin.x + 14, origin.y + 22, i18n::tr("Ask it with:"), theme::active_palette().text);
    std::array<memory::Response, 3> radios;
    for (std::size_t i = 0; i < radios.size(); ++i) {
        const auto how = static_cast<std::uint8_t>(i + 1);
        radios[i] = buttons::winui::radio_button(ui, edit.dns_mode == how, origin.x + 24,
                                                 origin.y + 32 + 20 * static_cast<float>(i), way_captions[i],
                                                 opt::dns_way_offered(edit, how));
    }
    // The arrows pass over a way the provider does not offer.
    const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios);
    if (move.moved) edit.dns_mode = static_cast<std::uint8_t>(move.index + 1);
    // Clicks are looked at after the arrows, so a click wins if both come in one frame. The way
    // offered is asked again before it is stored.
    for (std::size_t i = 0; i < radios.size(); ++i) {
        const auto how = static_cast<std::uint8_t>(i + 1);
        if (radios[i].clicked && opt::dns_way_offered(edit, how)) edit.dns_mode = how;
    }
}

// The label ends at 130, eight before the boxes at 138, and may reach left as far as 4.
void row_label(memory::WidgetUi& ui, memory::Point origin, float baseline, std::string_view english, bool enabled) {
    const theme::Palette& palette = theme::active_palette();
    memory::winui::right_label(ui, origin.x + 130, origin.y + baseline, i18n::tr(english),
                               enabled ? palette.text : palette.text_disabled, origin.x + 4);
}

// The box is 21 high. Callers give its label a baseline 14 below the box's top, as with 98 and
// 112, to keep the two on one line.
void row_box(memory::WidgetUi& ui, memory::Point origin, float top, std::string& text, bool enabled) {
    edit_field(ui, design_rect(origin, 138, top, 386, top + 21), text, enabled);
}

void server_rows(memory::WidgetUi& ui, opt::DnsWindowState& edit, memory::Point origin) {
    // For a provider the engine knows, the server is shown as text and cannot be edited. The early
    // return keeps the fields for the user's own server away.
    if (engine::find_dns_provider(edit.dns_provider) != nullptr) {
        row_label(ui, origin, 112, "Server:", true);
        text_widgets::winui::elided_label(ui, origin.x + 138, origin.y + 112, opt::provider_server_text(edit),
                                          theme::active_palette().text_disabled, origin.x + 386,
                                          text_widgets::WidgetKey("dns-server"));
        if (edit.dns_provider == "nextdns") {
            // The ID is greyed for plain DNS, but its text stays in the edit state and is there
            // again when another way is chosen.
            const bool enabled = edit.dns_mode != model::dns_mode_plain;
            row_label(ui, origin, 136, "Configuration ID:", enabled);
            row_box(ui, origin, 122, edit.dns_nextdns_id, enabled);
        }
        return;
    }
    // For the user's own server over HTTPS the address is what counts. The dns_servers text shown
    // here as optional is the same string that the other ways show as "Servers:", so it carries
    // over when the way changes.
    if (edit.dns_mode == model::dns_mode_https) {
        row_label(ui, origin, 112, "Address:", true);
        row_box(ui, origin, 98, edit.dns_doh_url, true);
        row_label(ui, origin, 138, "IP addresses (optional):", true);
        row_box(ui, origin, 124, edit.dns_servers, true);
        return;
    }
    row_label(ui, origin, 112, "Servers:", true);
    row_box(ui, origin, 98, edit.dns_servers, true);
    // The name belongs to DNS over TLS alone; for plain DNS the row is left out and its text kept.
    if (edit.dns_mode == model::dns_mode_tls) {
        row_label(ui, origin, 138, "Certificate name:", true);
        row_box(ui, origin, 124, edit.dns_tls_name, true);
    }
}

}  // namespace

PairAnswer dns_editor(memory::WidgetUi& ui, float width, opt::DnsWindowState& edit, const app::WakeFunction& wake,
                      memory::Point origin) {
    // Has to stay a named local: it lasts until the function returns, so everything drawn below
    // falls within it.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const theme::Palette& palette = theme::active_palette();
    ways(ui, edit, origin);
    server_rows(ui, edit, origin);
    buttons::winui::check_box(ui, edit.dns_fallback, origin.x + 14, origin.y + 158,
                              "If it can't be reached, use the system's DNS", true, origin.x + 386);
    paragraphs::winui::paragraph(ui, origin.x + 14, origin.y + 192,
                                 i18n::tr("Names in your hosts file and local names (single words, .local, .lan) "
                                          "stay with the system's DNS. Video pages and torrent trackers use the "
                                          "system's DNS for now."),
                                 palette.text, origin.x + 386, 14);
    // Checked after the rows are drawn, so "Test" and OK go by the text as typed in this frame.
    const auto checked = model::check_dns_choice(opt::dns_fields_of(edit));
    const bool valid = checked.has_value();
    const auto kind = opt::dns_test_enabled(edit, valid) ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
    // The test for `valid` also guards *checked on the next line, which must not be read when the
    // check gave no value.
    if (buttons::winui::text_button(ui, design_rect(origin, 14, 232, 87, 253), "Test", kind, false).clicked && valid)
        opt::start_dns_test(edit, *checked, wake);
    // Asked after the click is handled, so a test started just now is already part of the state it
    // reads.
    if (const auto line = opt::dns_result_line(edit, checked)) {
        text_widgets::winui::elided_label(ui, origin.x + 95, origin.y + 247, line->text,
                                          line->warning ? palette.warning : palette.text, origin.x + 386,
                                          text_widgets::WidgetKey("dns-test"));
    }
    // A test still running asks for nothing: its answer wakes the window.
    return ok_cancel(ui, origin.x, origin.y, 238, 278, valid);
}

}  // namespace harvel::ui::options
