// The About window and its body.

#include "ui/dialogs/help/about_window.h"

#include <array>
#include <string>

#include "app/headless/build_info.h"
#include "app/help/guide_topics.h"
#include "app/help/guides.h"
#include "app/launch/spawn.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/icon_image.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs::help {
namespace {

// Measured from the body's left edge. Texts and links share this column, and text_right ends it
// for both the paragraph and the link rows.
constexpr float text_left = 80;
constexpr float text_right = 404;
// Used both to draw the paragraph and to predict where it ends, so the links stay below the text
// only while the two agree.
constexpr float line_pitch = 13;
constexpr float link_gap = 18;
constexpr float link_row_pitch = 16;

struct LinkEntry {
    std::string_view caption;
    std::string_view key;
    AboutLink link;
};
constexpr std::array<LinkEntry, 3> links{{
    {"Home page", "home", AboutLink::home},
    {"Source code", "source", AboutLink::source},
    {"Licenses and credits", "credits", AboutLink::credits},
}};

// AboutLink::none does nothing, which lets about_window call this every frame without checking for
// a click.
void open_link(AboutLink link) {
    const std::string project(app::help::project_address());
    switch (link) {
        case AboutLink::home: app::help::open_guide(app::help::home_topic); break;
        case AboutLink::source: app::launch::spawn_job(project); break;
        case AboutLink::credits: app::help::open_guide(app::help::credits_topic); break;
        case AboutLink::none: break;
    }
}

}  // namespace

// Flows the links from left to right below the paragraph and answers one place per width, relative
// to the body's corner. Two paragraph lines put the first row at 72 + 26 + 14 = 112. Widths of 60,
// 70 and 120 land at x 80, 158 and 246; a third width of 160 would end at 406, past 404, and goes
// to x 80 at y 128 instead.
std::vector<LinkPlace> about_link_places(std::span<const float> widths, std::size_t paragraph_lines) {
    std::vector<LinkPlace> places;
    float x = text_left;
    float y = 72 + line_pitch * static_cast<float>(paragraph_lines) + 14;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            // Counts on from the previous link's place, which may already have wrapped, so the
            // entry for each link must be pushed before the next one is worked out.
            x = places.back().x + widths[i - 1] + link_gap;
            if (x + widths[i] > text_right && x != text_left) {
                x = text_left;
                y += link_row_pitch;
            }
        }
        places.push_back({x, y});
    }
    return places;
}

// How far the last link row, counted as 12 high, reaches past 194: a row at y 198 gives 16, and
// one that ends higher gives a negative number.
float about_extra_height(float last_row_y) { return last_row_y + 12 - 194; }

DialogStep<> about_window(DialogOwner& owner) {
    // Read once before the request is made, so the window's height and the OK button use the same
    // value in this frame. The body measures the height anew while it draws, too late for this
    // frame's window.
    const float extra = memory::ui_state::get_grow("about");
    const DialogRequest request{.id = "about",
                                .title = "About Harvel",
                                .base_size = {about_size.width, about_size.height + extra},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // The body answers only open or closed; a clicked link is handled inside and leaves the window
    // open.
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> DialogStep<> {
        const AboutFrame frame = about_body(ui, extra, origin);
        // Done before the close is looked at, so a link clicked in the same frame as Escape or
        // Enter still opens.
        open_link(frame.clicked);
        if (frame.closed) return Closed{};
        return Open{};
    });
}

AboutFrame about_body(memory::WidgetUi& ui, float extra, memory::Point origin) {
    // Mirroring for right-to-left languages is tied to this object's lifetime, so it must stay a
    // named local until the last widget is drawn.
    widgets::MirrorScope mirror(origin.x, origin.x + about_size.width);
    const auto& palette = theme::active_palette();
    const float x = origin.x;
    const float y = origin.y;

    paragraphs::add_app_icons();
    // A mirrored box starts where its right edge would have been, so the width of 48 is needed as
    // well as the x.
    const float icon_x = widgets::mirrored_span_start(x + 16, 48);
    paragraphs::winui::paint_icon_image(paragraphs::app_icon_48, ui, {icon_x, y + 16, icon_x + 48, y + 64});
    memory::winui::label(ui, x + text_left, y + 28, i18n::tr("Harvel"), palette.text);
    // The placeholders are named so that a translation can put version and commit in its own
    // order.
    const std::string version =
        i18n::format_named(i18n::tr("Version {version} ({commit})"),
                           {{"version", app::program_version}, {"commit", app::build_commit()}});
    const memory::Rect version_rect = memory::winui::label(ui, x + text_left, y + 46, version, palette.text_muted);
    // Laid over the rectangle the label has just returned, so the label must be drawn first and
    // both must use the same string.
    text_widgets::winui::copyable_text(ui, version_rect, {"about-version"}, version, false);

    // The line count depends on the language, and both the link rows and the window's extra height
    // follow from it.
    const std::size_t lines = paragraphs::winui::paragraph(
        ui, x + text_left, y + 72,
        i18n::tr("Harvel is a free download manager. Its BitTorrent engine is libtorrent-rasterbar."), palette.text,
        x + text_right, line_pitch);

    const text::Font font = memory::winui::body_font();
    std::array<float, links.size()> widths{};
    // Measured on the translated captions, since they decide where a row wraps; the array keeps
    // the order of links, so one index serves widths, places and links alike.
    for (std::size_t i = 0; i < links.size(); ++i) widths[i] = ui.text_width(font, i18n::tr(links[i].caption));
    const std::vector<LinkPlace> places = about_link_places(widths, lines);
    AboutFrame frame;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (paragraphs::winui::link(ui, x + places[i].x, y + places[i].y, links[i].caption, links[i].key))
            frame.clicked = links[i].link;
    }
    // back() is valid because links has a fixed, non-zero number of entries and each gets a place.
    paragraphs::remember_extra_height(ui, "about", about_extra_height(places.back().y));

    const float ok_x = widgets::mirrored_span_start(x + 336, 73);
    // The button is 73 by 21 and moves down by the same extra that was added to the window's
    // height, so its distance from the bottom edge stays the same.
    const bool ok = buttons::winui::text_button(ui, {ok_x, y + 204 + extra, ok_x + 73, y + 225 + extra}, "&OK",
                                                widgets::ButtonKind::default_button, true)
                        .clicked;
    // The keys are read after the widgets have run, and either key closes the window just as the
    // button does.
    frame.closed = ok || memory::ui_input::escape_or_enter_pressed(ui.input());
    return frame;
}

}  // namespace harvel::ui::dialogs::help
