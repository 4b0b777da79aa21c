// The torrent settings window and its body, at the classic positions.

#include "ui/dialogs/torrents/torrent_settings_window.h"

#include <array>
#include <cmath>
#include <optional>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

using app::TorrentBox;

// Draws the torrent settings as rows at fixed positions and turns the form into a result when it
// is accepted. Page moves the positions by the body's origin and mirrors the boxes; the row
// functions use it to draw one group each and write straight into the caller's form. After the
// rows the number texts are cleaned, and only then are the buttons and keys looked at, so a result
// is made from cleaned text. Nothing here undoes edits when the window is closed.
constexpr float note_right = 456;
constexpr float unit_right = 462;
// The most the box takes, six digits: of "1234567" the box keeps "123456".
constexpr std::uint64_t largest_minutes = 999'999;
constexpr std::uint64_t largest_upload_kb = 9'999'999;
constexpr std::uint64_t largest_port = 65'535;

// Positions of the body, from its top-left corner.
class Page {
public:
    // Keeps a reference to `ui`, so a Page is made anew for each frame and must not outlive it.
    Page(memory::WidgetUi& ui, memory::Point origin) : ui_(ui), x_(origin.x), y_(origin.y) {}

    memory::Response check(bool& flag, float left, float top, std::string_view english, bool enabled = true,
                           std::optional<float> until = std::nullopt) {
        // `until` counts from the page's left edge like `left`, while the check box wants a
        // position in the window. Without it the label gets no limit.
        const std::optional<float> limit = until ? std::optional(x_ + *until) : std::nullopt;
        return buttons::winui::check_box(ui_, flag, x_ + left, y_ + top, english, enabled, limit);
    }
    // A single line cut at x 456, the whole text as its tip.
    void note(float left, float baseline, std::string_view english, std::uint64_t number) {
        // `number` tells this label from the page's others, so it must not be used twice; the rows
        // use 1 to 7, units included.
        text_widgets::winui::elided_label(ui_, x_ + left, y_ + baseline, i18n::tr(english), palette().text_muted,
                                          x_ + note_right, {"torrent-settings", number});
    }
    void unit(float baseline, std::string_view english, bool on, std::uint64_t number) {
        text_widgets::winui::elided_label(ui_, x_ + 396, y_ + baseline, i18n::tr(english),
                                          on ? palette().text : palette().text_disabled, x_ + unit_right,
                                          {"torrent-settings", number});
    }
    // Boxes go where they are seen: mirrored right to left.
    widgets::Rect box(float left, float right, float top, float bottom) const {
        // In a page W wide, a box from 330 to 390 is seen right to left from W - 390 to W - 330.
        // The width stays the same, so the right edge is counted from the mirrored start.
        const float start = widgets::mirrored_span_start(x_ + left, right - left);
        return {start, y_ + top, start + right - left, y_ + bottom};
    }
    memory::Response number(float left, float top, std::string& text, std::uint64_t least, std::uint64_t most,
                            bool enabled) {
        return choice::winui::number_box(ui_, box(left, left + 60, top, top + 22), text, least, most, enabled);
    }
    float x() const { return x_; }
    float y() const { return y_; }
    memory::WidgetUi& ui() { return ui_; }
    static const theme::Palette& palette() { return theme::active_palette(); }

private:
    memory::WidgetUi& ui_;
    float x_;
    float y_;
};

void sharing_rows(Page& page, app::TorrentSettingsForm& form) {
    page.check(form.keep_sharing, 14, 16, "&Keep sharing torrents after they finish");
    page.note(32, 44, "Off: a finished torrent stops, like any download.", 1);
    // Read after the box above was drawn, so a click on it enables or disables the rows below in
    // the same frame. Their own ticks are kept while they are disabled.
    const bool sharing = form.keep_sharing;
    page.check(form.ratio_on, 32, 60, "Stop sharing at a share &ratio of", sharing, 330);
    // A plain edit field, as the ratio may have a fraction such as "1,5"; the number boxes are for
    // whole numbers.
    options::edit_field(page.ui(), page.box(330, 390, 57, 79), form.ratio_text, sharing && form.ratio_on);
    page.check(form.minutes_on, 32, 84, "Stop sharing &after sharing for", sharing, 330);
    const bool minutes = sharing && form.minutes_on;
    page.number(330, 81, form.minutes_text, 1, largest_minutes, minutes);
    page.unit(96, "minutes", minutes, 2);
}

void handler_rows(Page& page, app::TorrentSettingsForm& form) {
    page.check(form.handler, 14, 108, "Open &magnet links and .torrent files with Harvel");
    page.note(32, 136, "For your account only. A program chosen in your desktop's settings can still come first.", 3);
    // Runs from 14 to 14 + 442 - 1 = 455, just short of the 456 where the notes are cut.
    widgets::paint_separator(page.ui().painter(), page.x() + 14, page.y() + 150, page.x() + 14 + 442 - 1,
                             page.y() + 150, Page::palette().group_line);
}

void network_rows(Page& page, app::TorrentSettingsForm& form) {
    app::TorrentNetworkForm& network = form.network;
    page.check(network.incoming, 14, 160, "Accept &incoming connections");
    // The least is 0 here, not 1 as for the minutes and the upload limit, because 0 leaves the
    // choice of port to Harvel. The box comes before its label, which needs its id.
    const memory::Response port = page.number(386, 158, form.port_text, 0, largest_port, network.incoming);
    // The label ends before its box.
    constexpr std::string_view port_label = "Por&t:";
    // Measured on the translated text without its '&' marks, since the marks take no room when
    // drawn.
    const float port_width =
        memory::winui::body_text_width(page.ui(), memory::winui::strip_marks(i18n::tr(port_label)).text);
    // Ends at 380, 6 before the box at 386. Rounding the width up keeps the label from passing
    // that point: 27.3 counts as 28 and starts it at 352.
    edit::winui::field_label(page.ui(), port.id, page.x() + 380 - std::ceil(port_width), page.y() + 174, port_label,
                             Page::palette().text, network.incoming);
    memory::tr_hover(page.ui(), port, true, "Empty or 0: Harvel picks a free port the first time and keeps it");
    page.check(network.upnp, 32, 184, "Map the &port on the router (UPnP)", network.incoming);
    page.check(network.dht, 14, 208, "Find peers through the &DHT");
    page.check(network.lsd, 14, 232, "Find peers on the &local network");
    page.note(32, 260, "It tells the computers on your network which torrents you have.", 4);
    // Always enabled while ticked, so that it can be turned off.
    const bool proxy_enabled = form.socks5_ready || network.proxy;
    // Enabled by the tick as it was before this frame's click. Unticked without a SOCKS5 proxy,
    // the box is disabled from the next frame on.
    const memory::Response proxy =
        page.check(network.proxy, 14, 274, "Use the pro&xy (Options \u2192 Proxy / Socks, SOCKS5)", proxy_enabled);
    // Shown only while the box is disabled, to say what is needed before it can be ticked.
    memory::tr_hover(page.ui(), proxy, !proxy_enabled,
                            "Set a socks5:// proxy in Options \u2192 Proxy / Socks first");
    page.note(32, 302, "With it, incoming connections, the DHT and local peers are off.", 5);
    page.check(network.stop_idle, 14, 316, "Stop the torrent &engine when no torrent is running");
}

void upload_and_blocklist_rows(Page& page, app::TorrentSettingsForm& form) {
    // Enabled in any case, unlike the ratio and minutes rows, as the upload limit does not depend
    // on sharing after the end.
    page.check(form.upload_on, 14, 340, "Limit &uploading for all torrents to", true, 330);
    page.number(330, 337, form.upload_text, 1, largest_upload_kb, form.upload_on);
    page.unit(352, "KBytes/sec", form.upload_on, 6);
    // Edits the network settings' own text, with no separate box text to clean or read later. The
    // label stands above but is drawn after, because it needs the field's id.
    const auto blocklist = options::edit_field(page.ui(), page.box(14, 456, 384, 406), form.network.blocklist, true);
    edit::winui::field_label(page.ui(), blocklist.id, page.x() + 14, page.y() + 378,
                             "&Block the addresses in this list (P2P or eMule format):", Page::palette().text);
    page.note(14, 424, "Fetched again every 7 days. Changes apply when no torrent is running.", 7);
}

// Runs in every frame after the boxes have taken their input, for disabled boxes too. Letters
// typed or pasted into the minutes are gone by the end of the frame: "1a2b3" becomes "123".
void clean_boxes(app::TorrentSettingsForm& form) {
    app::clean_box_text(TorrentBox::ratio, form.ratio_text);
    app::clean_box_text(TorrentBox::minutes, form.minutes_text);
    app::clean_box_text(TorrentBox::port, form.port_text);
    app::clean_box_text(TorrentBox::upload, form.upload_text);
}

}  // namespace

DialogStep<app::TorrentSettingsResult> torrent_settings_window(DialogOwner& owner, app::TorrentSettingsForm& form) {
    const DialogRequest request{.id = "torrent-settings",
                                .title = "Torrent settings",
                                .base_size = torrent_settings_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window,
                                .guide = app::help::torrent_settings_topic};
    return show_dialog<app::TorrentSettingsResult>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return torrent_settings_body(ui, form, origin);
    });
}

DialogStep<app::TorrentSettingsResult> torrent_settings_body(memory::WidgetUi& ui, app::TorrentSettingsForm& form,
                                                             memory::Point origin) {
    // Must be in place before the first row, as the boxes ask for their mirrored positions while
    // they are drawn.
    widgets::MirrorScope mirror(origin.x, origin.x + torrent_settings_size.width);
    Page page(ui, origin);
    sharing_rows(page, form);
    handler_rows(page, form);
    network_rows(page, form);
    upload_and_blocklist_rows(page, form);
    // Has to come before the result is made below, since typing and Enter can arrive in the same
    // frame.
    clean_boxes(form);

    constexpr std::array<buttons::winui::ButtonPlace, 2> buttons_at{{{298, 77}, {381, 77}}};
    const auto rects = buttons::winui::place_rects(buttons_at, origin.x, origin.y + 460, 21);
    const bool ok = buttons::winui::text_button(ui, rects[0], "&OK", widgets::ButtonKind::default_button, false).clicked;
    const bool cancel = buttons::winui::text_button(ui, rects[1], "&Cancel", widgets::ButtonKind::normal, false).clicked;
    const auto& input = ui.input();
    // Closing wins when Escape or Cancel comes in the same frame as OK or Enter.
    if (cancel || memory::ui_input::escape_pressed(input)) return Closed{};
    // No box here takes more than one line, so Enter is free to act as OK wherever the focus is.
    if (ok || memory::ui_input::plain_enter_pressed(input)) {
        // Reads the texts into numbers without failing: an empty port becomes 0, and a ratio that
        // cannot be read becomes 200 hundredths.
        return Done<app::TorrentSettingsResult>{app::torrent_settings_result(form)};
    }
    return Open{};
}

}  // namespace harvel::ui::dialogs
