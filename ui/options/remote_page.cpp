/*
 * Draws the Remote page from two sources: the choices in the options state, which its widgets
 * edit, and the running remote, which is asked again each frame and may be absent. The switch,
 * address and port come first, because the status group then compares the choices as they stand in
 * this frame. The note at the foot is measured before the devices' table is drawn, since its extra
 * lines shorten the table and lift the buttons; it is painted last with the same lift.
 */
#include "ui/options/remote_page.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/options/proxy_page_choices.h"
#include "app/options/remote_choices.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "platform/clipboard/clipboard.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/edit/box/field_label.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;
using widgets::ButtonKind;

constexpr std::string_view remote_title = "Remote control";
constexpr double state_line_frame = 0.5;
// The Status group: the state line, the address or a note, then the
// certificate's caption with "Copy" and its fingerprint in whole lines.
constexpr float status_height = 122;
constexpr float cert_label_y = 256;
// What stands below the group moves down with it.
constexpr float below_status = 26;
// The note at the page's foot: two lines fit above the page's edge; each
// further line lifts the devices' table, its buttons and the note by one
// pitch, so the last line keeps the page's margin.
constexpr float note_top = 446;
// Both the note's line spacing and the step of the lift; were the two to differ, a longer note
// would no longer end at the same height.
constexpr float note_pitch = 13;
constexpr std::size_t note_lines_room = 2;

// Ties one state of the remote to its sentence. An empty `name` means the sentence has no
// placeholder to fill.
struct LineText {
    opt::RemoteLineKind kind;
    std::string_view english;
    std::string_view name;  // its placeholder, when it has one
};
// Searched by kind, so the order is free, but a kind left out of the table would show as an empty
// state line.
constexpr std::array<LineText, 7> line_texts{{
    {opt::RemoteLineKind::changes_on_ok, "The changes apply when you click OK.", ""},
    {opt::RemoteLineKind::off, "Off: nothing on the network can reach Harvel.", ""},
    {opt::RemoteLineKind::on, "On. On the phone, open this address:", ""},
    {opt::RemoteLineKind::this_computer_only,
     "On, for this computer only: no phone or other computer can connect.", ""},
    {opt::RemoteLineKind::no_network, "No local network now: it starts when the computer joins one.", ""},
    {opt::RemoteLineKind::port_in_use, "Port {port} is used by another program: choose another.", "port"},
    {opt::RemoteLineKind::failed, "It could not start: {error}", "error"},
}};

// The line's value takes the placeholder's place: `port_in_use` with the value "8080" reads "Port
// 8080 is used by another program: choose another."
std::string line_text(const opt::RemoteLine& line) {
    for (const LineText& entry : line_texts) {
        if (entry.kind != line.kind) continue;
        return sentence_with(entry.english, entry.name, line.value);
    }
    return {};
}

void heading(memory::WidgetUi& ui, memory::Point origin) {
    // The English title is measured whatever the language, so the position handed on stays the
    // same in each translation: a width of 150 gives 256.
    const float english_width = ui.text_width(heading_font(true), remote_title);
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_remote, remote_title, true, 406 - english_width, 61,
                 406);
}

void listen_and_port(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    buttons::winui::check_box(ui, state.working.remote_on, origin.x + 21, origin.y + 92,
                              "&Let phones and computers on the local network control Harvel", true, origin.x + 408);
    // Read after the check box, so the captions and fields below grey in the frame of the click.
    const bool on = state.working.remote_on;
    const theme::Colour caption = on ? palette.text : palette.text_disabled;
    memory::winui::label(ui, origin.x + 21, origin.y + 131, i18n::tr("Listen on:"), caption);
    entries_combo(ui, design_rect(origin, 130, 118, 408, 139),
                  opt::listen_entries(listed_adapters(ui, state), state.working.remote_listen), on, "opt-remote-at",
                  state.working.remote_listen);
    // Kept as typed: the port rule reads it, falling back to the base port.
    const std::uint16_t port = opt::remote_port_rule(state.remote_port_text, state.base.remote_port);
    // The box edits the text itself, with `port` as the number that text stands for now. The range
    // starts at 1024, above the system ports.
    const auto port_box = choice::winui::text_spin_box(ui, design_rect(origin, 130, 146, 210, 167),
                                                       state.remote_port_text, port, 1024, 65535, on, "opt-remote-port");
    edit::winui::field_label(ui, port_box.id, origin.x + 21, origin.y + 159, "&Port:", caption, on);
}

// The fingerprint's "AB:" groups in lines no wider than `width`, so the
// whole of it shows however narrow the page.
std::vector<std::string> fingerprint_lines(memory::WidgetUi& ui, std::string_view fingerprint, float width) {
    // Starts with one empty line so that back() is valid from the first group on; an empty
    // fingerprint comes back as that single empty line.
    std::vector<std::string> lines(1);
    while (!fingerprint.empty()) {
        // Each group keeps its colon and the last takes what is left: "AB:CD:EF" splits into
        // "AB:", "CD:" and "EF". A group is never empty, so the loop always moves on.
        const std::size_t colon = fingerprint.find(':');
        const std::size_t end = colon == std::string_view::npos ? fingerprint.size() : colon + 1;
        const std::string_view group = fingerprint.substr(0, end);
        // An empty line takes its group even when that is wider than `width`; otherwise a very
        // narrow width would put empty lines between the groups.
        if (!lines.back().empty() && ui.text_width(memory::winui::body_font(), lines.back() + std::string(group)) > width)
            lines.emplace_back();
        lines.back() += group;
        fingerprint.remove_prefix(end);
    }
    return lines;
}

void certificate_rows(memory::WidgetUi& ui, const std::string& fingerprint, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 30, origin.y + cert_label_y, i18n::tr("Certificate (SHA-256):"),
                         palette.text);
    // The button keeps its right edge at x 394 and grows to the left, as far as x 274 at its
    // widest.
    const float copy_width = caption_button_width(ui, "Copy", 120);
    // Copies the fingerprint as one string, not the wrapped lines drawn below.
    if (buttons::winui::text_button(ui, design_rect(origin, 394 - copy_width, cert_label_y - 13, 394, cert_label_y + 8),
                                    "Copy", ButtonKind::normal, false)
            .clicked)
        (void)platform::clipboard::copy_text(fingerprint);
    // The first line stands at y 272 and the next at 286, inside the group that ends at y 300.
    float y = cert_label_y + 16;
    for (const std::string& line : fingerprint_lines(ui, fingerprint, 364)) {
        memory::winui::label(ui, origin.x + 30, origin.y + y, i18n::isolate_ltr(line), palette.text);
        y += 14;
    }
}

void status_group(memory::WidgetUi& ui, const opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    group_box(ui, origin.x, origin.y, 16, 178, 392, status_height, "Status");
    // Null when there is no remote. `status` then stays empty, and remote_line has to make its
    // line from that and from whether the choices changed.
    const remote::RemoteControl* remote = state.remote.get();
    std::optional<remote::RemoteStatus> status;
    if (remote) status = remote->status();
    const opt::RemoteLine line = opt::remote_line(opt::remote_choices_changed(state), status);
    text_widgets::winui::elided_label(ui, origin.x + 30, origin.y + 207, line_text(line),
                                      opt::is_error_line(line.kind) ? palette.error : palette.text, origin.x + 400,
                                      text_widgets::WidgetKey("opt-remote-state"));
    // `remote` is used here without a null test, so remote_line may give `on` only when it was
    // handed a status.
    if (line.kind == opt::RemoteLineKind::on) {
        // Only the first address is shown, the same one the pairing window uses for its link.
        const std::vector<std::string> addresses = remote->status_sorted();
        if (!addresses.empty()) read_only_ltr_field(ui, design_rect(origin, 30, 215, 394, 236), addresses.front());
    }
    // "Pair a de&vice..." hands the server the page's choices at once.
    if (line.kind == opt::RemoteLineKind::changes_on_ok && state.working.remote_on)
        memory::winui::label(ui, origin.x + 30, origin.y + 228,
                             i18n::tr("Pairing a device applies them now and starts the server."), palette.text);
    // The certificate depends on the remote having a fingerprint, not on the state line, so it can
    // be shown beside an error too.
    if (!remote) return;
    if (const std::optional<std::string> fingerprint = remote->fingerprint())
        certificate_rows(ui, *fingerprint, origin);
}

// `lift` raises the table's bottom and the buttons but not the table's top, so the table pays for
// a longer note. With a lift of 13 it spans y 328 to 389 instead of 402, and the buttons 397 to
// 418.
void devices_table(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin, float lift) {
    memory::winui::label(ui, origin.x + 21, origin.y + 296 + below_status, i18n::tr("Paired devices:"), theme::active_palette().text);
    // Without a remote the list stays empty and the table is still drawn, with no rows.
    std::vector<remote::Device> devices;
    if (state.remote) devices = state.remote->devices();
    const std::vector<dialog_tables::options::HeadColumn> columns{{"Device", 120}, {"Paired", 256}, {"Last seen", 392}};
    // The table works on a state made for this frame. The selection and the scroll position are
    // copied back after the call; without that, a click or a scroll would be lost on the next
    // frame.
    table::RowListState view{.selected = state.devices_view.selected, .label = i18n::tr("Paired devices:"),
                             .top = state.devices_view.top, .wheel_rest = 0, .reveal = false};
    const auto table = dialog_tables::options::headed_list(ui, design_rect(origin, 16, 302 + below_status, 408, 402 - lift),
                                                           "opt-remote-devices",
                                                           opt::devices_rows(opt::paired_devices(devices)), columns,
                                                           origin.x, false, view);
    state.devices_view.selected = view.selected;
    state.devices_view.top = view.top;

    const bool on = state.working.remote_on;
    const auto pair = buttons::winui::text_button(ui, design_rect(origin, 16, 410 - lift, 146, 431 - lift), "Pair a de&vice...",
                                                  on ? ButtonKind::normal : ButtonKind::disabled, false);
    // The tip is tied to the switch being off, so the greyed button can say why it is grey.
    memory::tr_hover(ui, pair, !on, "Turn on the remote control first.");
    // The selection is kept from earlier frames while the devices are read anew, so an index may
    // lie past the end of a list that has become shorter: 2 is no longer valid once two devices
    // are left.
    const bool valid = state.devices_view.selected && *state.devices_view.selected < devices.size();
    const auto remove = buttons::winui::text_button(ui, design_rect(origin, 154, 410 - lift, 244, 431 - lift), "&Remove",
                                                    valid ? ButtonKind::normal : ButtonKind::disabled, false);
    if (on && pair.clicked) opt::pair(state);
    // The button and the table's own request to remove share one test and one action. Both this
    // and the pairing come after the drawing, so the rows of this frame match the list they were
    // made from.
    if (valid && (remove.clicked || table.remove)) opt::forget_selected_device(state);
}

}  // namespace

void remote_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    // The server changes on threads of its own; the state line follows it.
    ui.request_frame_after(state_line_frame);
    heading(ui, origin);
    listen_and_port(ui, state, origin);
    status_group(ui, state, origin);
    const std::string note = i18n::tr("Only paired devices see or change anything. The first time, the phone's "
                                      "browser warns about Harvel's own certificate: its fingerprint is the one "
                                      "above.");
    // Measured between the same x 21 and 406 as it is painted with below; other bounds could wrap
    // it into a different number of lines than the lift allows for.
    const std::size_t lines = paragraphs::winui::paragraph_lines(ui, origin.x + 21, note, origin.x + 406);
    // The comparison comes before the subtraction because the count is unsigned and one line less
    // two would wrap round to a huge number. Up to two lines give 0, three give 13, four give 26.
    const float lift = note_pitch * static_cast<float>(lines > note_lines_room ? lines - note_lines_room : 0);
    devices_table(ui, state, origin, lift);
    // The last line keeps its place: two lines stand at y 446 and 459, three at 433, 446 and 459.
    paragraphs::winui::paragraph(ui, origin.x + 21, origin.y + note_top - lift, note, theme::active_palette().text,
                                 origin.x + 406, note_pitch);
}

}  // namespace harvel::ui::options
