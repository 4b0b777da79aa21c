/*
 * Draws one frame of a dialog larger than its window inside a scroll pane and prints a line to
 * standard output when something observable changes. scroll_window sets the bar look, opens the
 * mirror frame and hands the body to the pane, which calls it with the content's current origin.
 * The body lays out its controls from that origin and compares their results with the values kept
 * in WindowState. That state has to persist from frame to frame, because a change is found by
 * comparing with the frame before.
 */
#include "scroll_window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/named_forms.h"
#include "ui/paragraphs/breaking/wrap_lines.h"
#include "ui/paragraphs/prose/headline.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/memory/input/key_queries.h"
#include "ui/scroll/multiline/multiline_edit.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::scroll::testing {
namespace {

using memory::Rect;

// Both languages fill the same fields by name, and a field left out of an initialiser would
// silently be an empty text. The views point at string literals, so they stay valid for the whole
// run.
struct Texts {
    std::string_view title, sub_line, explanation, note, link, first_check, second_check, button, notes;
};

constexpr Texts english{
    .title = "Scroll test dialog",
    .sub_line = "A body designed for 600 by 400 points in a smaller window:\nboth bars and the corner show,\n"
                "and this third line makes the band taller",
    .explanation = "The pane follows the keyboard focus, the wheel scrolls the innermost text under the pointer, "
                   "and the arrows repeat while held.",
    .note = "Read the log before you start",
    .link = "Details",
    .first_check = "Start downloads at once",
    .second_check = "Keep the window on top",
    .button = "Bottom field",
    .notes = "Trackers, one a line:\nudp://tracker.example.org:6969\nhttps://tracker.example.net/announce\n"
             "udp://open.example.com:1337\nhttp://backup.example.org/announce\nudp://seventh.example.org:80\n"
             "the last line is long enough to wrap at the edge of the box",
};

constexpr Texts persian{
    .title = "پنجرهٔ آزمون پیمایش",
    .sub_line = "بدنه‌ای برای ۶۰۰ در ۴۰۰ نقطه در پنجره‌ای کوچک‌تر:\nهر دو نوار و گوشه دیده می‌شوند،\n"
                "و این خط سوم نوار سر را بلندتر می‌کند",
    .explanation = "صفحه فوکوس صفحه‌کلید را دنبال می‌کند و چرخ ماوس درونی‌ترین متن زیر نشانگر را می‌لغزاند.",
    .note = "پیش از شروع گزارش را بخوانید",
    .link = "جزئیات",
    .first_check = "شروع فوری دانلودها",
    .second_check = "پنجره همیشه رو باشد",
    .button = "فیلد پایین",
    .notes = "ردیاب‌ها، هر خط یکی:\nudp://tracker.example.org:6969\nیادداشت دوم\nیادداشت سوم\n"
             "یادداشت چهارم\nیادداشت پنجم\nخط آخر آن‌قدر بلند است که در لبهٔ کادر می‌شکند",
};

// Written without spaces, so the wrapping has to find its breaks between characters.
constexpr std::string_view japanese =
    "ダウンロードが終わりました。ファイルはフォルダに保存されています。次のダウンロードを始めるには、"
    "アドレスを入力してください。ちょっと待ってください。";

// Thirty numbered lines, far more than the log box can show, so it has something to scroll. The
// text is built anew in each frame; only its position is kept, under the log's id.
std::string log_text(bool rtl) {
    std::string text;
    for (int i = 1; i <= 30; ++i) {
        text += rtl ? "خط گزارش " : "log line ";
        text += std::to_string(i);
        text += '\n';
    }
    return text;
}

// Flushed after each line: output to a pipe is normally held back in a buffer, and a reader
// waiting for a line would not see it in time. The line goes through "%s", so a percent sign in it
// is printed as it is.
void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Runs in each frame, so it returns early when the look is already right and a theme is published
// only for a change. Starting from the current theme keeps its other settings.
void use_look(bool classic) {
    const std::uint8_t look = classic ? 1 : 0;
    if (theme::current().controls.scroll == look) return;
    theme::Theme record = theme::current();
    record.controls.scroll = look;
    theme::publish(record);
}

constexpr std::string_view dialog_key = "scroll-test";
constexpr float japanese_pitch = 18;

// at is the content's top-left corner and turns negative as the pane scrolls, so everything is
// placed relative to it. The mirror frame spans the design's width from there, not the window's,
// which lets the positions below be written left to right for both languages.
void body(memory::WidgetUi& ui, WindowState& state, memory::Point at) {
    const Texts& texts = state.persian ? persian : english;
    const widgets::MirrorScope mirror(at.x, at.x + design_width);
    const theme::Palette& palette = theme::active_palette();
    const float x = at.x;
    const float y = at.y;
    const float extra = paragraphs::winui::headline(ui, x, y, design_width, dialog_key, texts.title, texts.sub_line);
    // Whatever hangs from top moves down with a taller headline. The bottom button is measured
    // from design_height instead and keeps its place.
    const float top = y + paragraphs::winui::headline_height + extra;
    paragraphs::winui::paragraph(ui, x + 20, top + 10, texts.explanation, palette.text, x + 580, 14);
    if (paragraphs::winui::note(ui, x + 20, top + 42, 14, texts.note, palette.text, x + 580, texts.link, "log")) {
        report("link clicked");
    }

    const Rect box{x + 20, top + 66, x + 300, top + 166};
    // paint_field gets the rectangle as it is seen, so it is mirrored by hand; scrolled_text
    // mirrors the plain box itself. In a right-to-left frame 600 wide, 20 … 300 becomes 300 … 580.
    // The field is painted first so that the text lies on top of it.
    const float box_x0 = widgets::mirrored_span_start(box.x0, box.width());
    widgets::paint_field(ui.painter(), Rect{box_x0, box.y0, box_x0 + box.width(), box.y1},
                         widgets::FieldState::read_only);
    const memory::UiId log_id = memory::root_id("scroll-test-log");
    winui::scrolled_text(ui, log_id, box, log_text(state.persian), palette.text, 14, false);
    // Read after scrolled_text has run, so scrolling done in this frame is already in it; 0 stands
    // in until a position is stored.
    const float text_offset = ui.store().get<memory::Number>(log_id).value_or(memory::Number{0}).value;
    if (state.text_seen != text_offset) {
        // Reached only when the position differs from the last one seen, so a text at rest prints
        // nothing.
        if (state.text_seen) report("text " + std::to_string(static_cast<int>(text_offset)));
        state.text_seen = text_offset;
    }

    paragraphs::winui::paragraph(ui, x + 320, top + 66, japanese, palette.text, x + 580, japanese_pitch);
    if (!state.lines_reported) {
        state.lines_reported = true;
        // Printed once, at 580 − 320 = 260, the width the paragraph above is given. The upright
        // strokes show where a line ends, including any space left there.
        for (const std::string& line : paragraphs::winui::wrap_lines(ui, japanese, 260)) report("ja |" + line + "|");
    }

    buttons::winui::check_box(ui, state.first_check, x + 20, top + 176, texts.first_check, true);
    buttons::winui::check_box(ui, state.second_check, x + 20, top + 198, texts.second_check, true);
    const memory::Response bottom = buttons::winui::push_button(
        ui, Rect{x + 20, y + design_height - 32, x + 160, y + design_height - 9}, texts.button,
        widgets::ButtonKind::normal, false);
    // Reports the moment the focus arrives, not each frame it stays, so the old value must be
    // compared before the next line replaces it.
    if (bottom.focused && !state.bottom_focused) report("focus bottom");
    state.bottom_focused = bottom.focused;

    // Last in the focus order: a control the pane must scroll sideways to
    // reveal changes the window position (and so the ids) of the ones
    // tabbed to after it.
    if (state.notes.empty()) state.notes = texts.notes;
    const bool notes_focused =
        winui::multiline_edit(ui, Rect{x + 320, top + 150, x + 580, top + 220}, state.notes, "scroll-test-notes", true)
            .focused;
    if (notes_focused != state.notes_focused) report(notes_focused ? "focus notes" : "notes left");
    state.notes_focused = notes_focused;
    // Asked after the controls have run, so they have had their turn at this frame's input first.
    if (memory::ui_input::enter_pressed(ui.input())) report("enter passed");
    // Line breaks plus one: the sample's six breaks make seven lines, and a text without any
    // counts as one.
    const int notes_lines = static_cast<int>(std::ranges::count(state.notes, '\n')) + 1;
    if (state.notes_seen != notes_lines) {
        if (state.notes_seen) report("notes " + std::to_string(notes_lines));
        state.notes_seen = notes_lines;
    }
}

}  // namespace

void scroll_window(memory::WidgetUi& ui, WindowState& state) {
    // Comes before anything is drawn, so the whole frame is painted in one look.
    use_look(state.classic);
    const memory::UiId pane = memory::root_id("scroll-test-pane");
    const Rect area{0, 0, ui.window().width, ui.window().height};
    {
        // Mirrors the pane within the window; the body opens its own narrower frame inside this
        // one. The block closes it once the pane is done.
        const widgets::MirrorScope whole(area.x0, area.x1);
        winui::scroll_pane(ui, pane, area, design_width, design_height,
                           [&](memory::WidgetUi& inner, memory::Point at) { body(inner, state, at); });
    }
    // The pane keeps its offsets under this child id, and they are read after it has run so that
    // this frame's scrolling is included. Until something is stored there is nothing to report.
    const auto offsets = ui.store().get<memory::ScrollPair>(memory::child_id(pane, "pane"));
    if (offsets) {
        const std::pair<float, float> now{offsets->x, offsets->y};
        if (state.pane_seen != now) {
            // A change on either axis prints both offsets. They are cut to whole points, so a move
            // from 48.2 to 48.6 prints the same numbers again.
            report("pane " + std::to_string(static_cast<int>(now.first)) + " " +
                   std::to_string(static_cast<int>(now.second)));
            state.pane_seen = now;
        }
    }
}

}  // namespace harvel::ui::scroll::testing
