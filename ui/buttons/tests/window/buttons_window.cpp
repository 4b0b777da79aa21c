/*
 * Draws one frame of a chosen page, either a small working dialog or a table of every look against
 * every state. buttons_page opens the mirror frame at the page's width and hands over to one page
 * function, which draws and answers input in the same pass. What must outlast a frame lives in the
 * caller's DialogState. The tables publish a changed theme around each row and put the classic one
 * back, so widgets drawn after a row are in the classic look again.
 */
#include "buttons_window.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "i18n/ui_locale.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/check/check_look.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/auto_repeat.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/face_text.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/known_themes.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/marks.h"

namespace harvel::ui::buttons::testing {
namespace {

using namespace winui;

// The flush matters when stdout is a pipe: the line would otherwise sit in the buffer, and a
// program waiting for it would see nothing until much later.
void report(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Paints with the classic theme changed by `change`, then puts it back.
void in_look(const std::function<void(theme::Theme&)>& change, const std::function<void()>& paint) {
    const theme::Theme& start = theme::classic_theme();
    theme::Theme changed = start;
    change(changed);
    // The changed theme is in force only while `paint` runs, so whatever depends on the look has
    // to be worked out inside that callback. Changes start from a copy, which leaves the classic
    // theme itself untouched.
    theme::publish(changed);
    paint();
    theme::publish(start);
}

// Moves the rectangle to its place in the current mirror frame, keeping width and height. It
// serves the rectangles given to push_button and to the face and mark painters; label and check
// box calls here pass their plain x.
Rect mirrored(const Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{start, rect.y0, start + rect.width(), rect.y1};
}

void text(memory::WidgetUi& ui, float x, float y, std::string_view words) {
    memory::winui::label(ui, x, y, words, theme::active_palette().text);
}

void dialog(memory::WidgetUi& ui, DialogState& state) {
    if (check_box(ui, state.start_now, 20, 20, "Start downloads at once", true).clicked)
        report(state.start_now ? "check on" : "check off");
    std::array<Response, 3> radios;
    const std::array<std::string_view, 3> choices{"Download now", "Download later", "Ask each time"};
    for (std::size_t i = 0; i < radios.size(); ++i) {
        radios[i] = radio_button(ui, state.choice == static_cast<int>(i), 20, 45 + 20 * static_cast<float>(i),
                                 choices[i], i != 1);
        // The choice changes after this button was drawn. If the first is chosen and the third is
        // clicked, the first has already been painted as chosen in this frame, and the next frame
        // shows the third alone.
        if (radios[i].clicked) state.choice = static_cast<int>(i);
    }
    focus_order(ui, radios);

    const Response step = push_button(ui, mirrored({20, 120, 95, 141}), "Step", ButtonKind::normal, false);
    if (auto_repeat(ui, step)) {
        ++state.steps;
        state.stepping = true;
    }
    // One report per press, once the button is let go: 14 repeats count up silently, then "steps
    // 14" is printed and the count returns to zero. Without `stepping`, each idle frame would
    // print "steps 0".
    if (!step.held && state.stepping) {
        const std::string line = "steps " + std::to_string(state.steps);
        report(line.c_str());
        state.steps = 0;
        state.stepping = false;
    }
    const auto row = button_row(ui, {{"&OK", ButtonKind::default_button}, {"Cancel", ButtonKind::normal}}, 20, 200,
                                0, 440);
    if (row[0].clicked) report("clicked OK");
    if (row[1].clicked) report("clicked Cancel");
}

// The position of a name is the number written into the theme, so order matters. The two lists
// differ: luna is 2 among the buttons but 4 among the checks.
constexpr std::array<std::string_view, 5> button_looks{"fluent", "breeze", "luna", "aero", "aqua"};
constexpr std::array<std::string_view, 7> check_looks{"fluent", "square", "adwaita", "breeze", "luna", "aero", "aqua"};

struct FaceSample {
    std::string_view name;
    ButtonKind kind;
    ButtonState state;
};
constexpr std::array<FaceSample, 6> face_samples{{
    {"Normal", ButtonKind::normal, ButtonState::normal},
    {"Hot", ButtonKind::normal, ButtonState::hot},
    {"Pressed", ButtonKind::normal, ButtonState::pressed},
    {"Default", ButtonKind::default_button, ButtonState::normal},
    {"Accent", ButtonKind::accent, ButtonState::normal},
    {"Disabled", ButtonKind::disabled, ButtonState::disabled},
}};

void button_looks_page(memory::WidgetUi& ui) {
    for (std::size_t i = 0; i < face_samples.size(); ++i)
        text(ui, 110 + 140 * static_cast<float>(i), 24, face_samples[i].name);
    for (std::size_t look = 0; look < button_looks.size(); ++look) {
        const float y = 40 + 50 * static_cast<float>(look);
        in_look([&](theme::Theme& t) { t.controls.button = static_cast<std::uint8_t>(look); }, [&] {
            text(ui, 20, y + 15, button_looks[look]);
            for (std::size_t i = 0; i < face_samples.size(); ++i) {
                const FaceSample& sample = face_samples[i];
                // Columns are 140 apart and faces 120 wide: the third sample spans 390 to 510
                // before mirroring, the last ends at 930, inside the page's 1000.
                const Rect face = mirrored({110 + 140 * static_cast<float>(i), y, 230 + 140 * static_cast<float>(i), y + 23});
                const ButtonColours colours = button_colours(sample.kind, sample.state);
                widgets::paint_button_face(ui.painter(), face, sample.kind, sample.state, colours.face(),
                                           widgets::FaceVariant::push_button);
                // The caption is centred on the face after mirroring, so its x needs no mirroring
                // of its own.
                const float width = memory::winui::body_text_width(ui, sample.name);
                paint_face_text(ui, std::round((face.x0 + face.x1) / 2 - width / 2), caption_y(face.y0, 23, sample.name),
                                sample.name, colours.text);
            }
        });
    }
    text(ui, 20, 325, "The dialogs' row, against the band's trailing end:");
    button_row(ui, {{"&OK", ButtonKind::default_button}, {"Cancel", ButtonKind::normal}}, 20, 340, 0, 960);
}

// `mixed` goes before the other two fields: a mixed sample is painted without looking at `on` or
// `state`, and gets no radio mark beside it.
struct CheckSample {
    std::string_view name;
    bool on;
    bool mixed;
    ButtonState state;
};
constexpr std::array<CheckSample, 7> check_samples{{
    {"Unchecked", false, false, ButtonState::normal},
    {"Checked", true, false, ButtonState::normal},
    {"Mixed", false, true, ButtonState::normal},
    {"Hot", true, false, ButtonState::hot},
    {"Pressed", false, false, ButtonState::pressed},
    {"Disabled", false, false, ButtonState::disabled},
    {"Disabled, checked", true, false, ButtonState::disabled},
}};

void check_looks_page(memory::WidgetUi& ui, DialogState& state) {
    for (std::size_t i = 0; i < check_samples.size(); ++i)
        text(ui, 110 + 125 * static_cast<float>(i), 20, check_samples[i].name);
    for (std::size_t look = 0; look < check_looks.size(); ++look) {
        const float y = 34 + 34 * static_cast<float>(look);
        in_look([&](theme::Theme& t) { t.controls.check = static_cast<std::uint8_t>(look); }, [&] {
            text(ui, 20, y + 10, check_looks[look]);
            for (std::size_t i = 0; i < check_samples.size(); ++i) {
                const CheckSample& sample = check_samples[i];
                const float x = 110 + 125 * static_cast<float>(i);
                if (sample.mixed)
                    widgets::paint_mixed_check(ui.painter(), x, y);
                else
                    paint_check_box(ui.painter(), mirrored({x, y, x + 13, y + 13}), sample.on, sample.state);
                if (!sample.mixed)
                    paint_radio_mark(ui.painter(), mirrored({x + 24, y, x + 37, y + 13}), sample.on, sample.state);
            }
        });
    }
    const float y = 300;
    check_box(ui, state.start_now, 20, y, "Start downloads at once", true);
    // Made anew in each frame, so the disabled box is drawn unchecked whatever happened before.
    bool off = false;
    check_box(ui, off, 20, y + 24, "Start downloads at once", false);
    // Persian text beside the mark, as a translated label would stand.
    if (i18n::ui_is_rtl()) check_box(ui, state.start_now, 300, y, "دانلودها را فوراً شروع کن", true);
    for (int i = 0; i < 3; ++i) {
        const std::array<std::string_view, 3> choices{"Download now", "Download later", "Ask each time"};
        if (radio_button(ui, state.choice == i, 20, y + 54 + 20 * static_cast<float>(i), choices[static_cast<std::size_t>(i)], i != 1)
                .clicked)
            state.choice = i;
    }
}

}  // namespace

void buttons_page(memory::WidgetUi& ui, Page page, DialogState& state) {
    const float width = page == Page::dialog ? dialog_width : looks_width;
    // Has to stay alive until the page function returns, since mirrored places are worked out
    // while drawing. Its width must match the page: 480 for the dialog, 1000 for the looks.
    widgets::MirrorScope frame(0, width);
    switch (page) {
        case Page::dialog: dialog(ui, state); return;
        case Page::buttons: button_looks_page(ui); return;
        case Page::checks: check_looks_page(ui, state); return;
    }
}

}  // namespace harvel::ui::buttons::testing
