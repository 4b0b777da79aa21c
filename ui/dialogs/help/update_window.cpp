// The update window and its body.

#include "ui/dialogs/help/update_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/headless/build_info.h"
#include "app/help/release_notes.h"
#include "app/launch/spawn.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/help/help_buttons.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::dialogs::help {
namespace {

using app::help::AvailableUpdate;
using app::help::CheckFailed;
using app::help::Checking;
using app::help::UpToDate;

constexpr float left = 11;
constexpr float right = 429;
constexpr float line_pitch = 13;

void draw_answer(memory::WidgetUi& ui, const app::help::UpdateCheck& check, bool package_manager, float x, float y) {
    const auto& palette = theme::active_palette();
    const std::string_view version = app::program_version;
    if (std::holds_alternative<Checking>(check)) {
        memory::winui::label(ui, x + left, y + 24, i18n::tr("Checking for updates..."), palette.text);
    } else if (std::holds_alternative<UpToDate>(check)) {
        paragraphs::winui::paragraph(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("You have the latest version of Harvel ({version})."), {{"version", version}}),
            palette.text, x + right, line_pitch);
    } else if (const auto* failed = std::get_if<CheckFailed>(&check)) {
        text_widgets::winui::elided_label(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("Updates could not be checked: {error}"), {{"error", failed->text}}),
            palette.text, x + right, {"update-error"});
    } else if (const auto* release = std::get_if<AvailableUpdate>(&check)) {
        text_widgets::winui::elided_label(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("Harvel {version} is available (released {date})."),
                               {{"version", release->version}, {"date", release->date}}),
            palette.text, x + right, {"update-line"});
        const std::string have =
            package_manager
                ? i18n::format_named(
                      i18n::tr("You have version {version}, from your system's package manager: update it there."),
                      {{"version", version}})
                : i18n::format_named(i18n::tr("You have version {version}."), {{"version", version}});
        text_widgets::winui::elided_label(ui, x + left, y + 42, have, palette.text_muted, x + right, {"update-have"});
        memory::winui::label(ui, x + left, y + 66, i18n::tr("What's new:"), palette.text);
        const float box_x = widgets::mirrored_span_start(x + left, right - left);
        const memory::Rect box{box_x, y + 74, box_x + right - left, y + 206};
        widgets::paint_field(ui.painter(), box, widgets::FieldState::read_only);
        scroll::winui::scrolled_text(ui, memory::pair_id("update-notes", std::uint64_t{0}), widgets::shrink(box, 2),
                                     app::help::release_notes_text(release->notes), palette.text, line_pitch, true);
    }
}

}  // namespace

float update_height(const app::help::UpdateCheck& check) {
    return std::holds_alternative<AvailableUpdate>(check) ? 250 : 96;
}

DialogStep<> update_window(DialogOwner& owner, const UpdateHost& host) {
    app::help::UpdateWindow& window = host.window;
    app::help::take_check_answer(window, app::program_version);
    const DialogRequest request{.id = "updates",
                                .title = "Check for updates",
                                .base_size = {update_width, update_height(window.check)},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    const app::help::UpdateCheck shown = window.check;
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> DialogStep<> {
        const UpdateFrame frame = update_body(ui, shown, host.package_manager, host.check_at_start, origin);
        if (frame.retry) {
            window.pending = host.start_check();
            window.check = Checking{};
        }
        if (frame.download) {
            if (const auto* release = std::get_if<AvailableUpdate>(&shown)) app::launch::spawn_job(release->page);
        }
        if (frame.closed) return Closed{};
        return Open{};
    });
}

UpdateFrame update_body(memory::WidgetUi& ui, const app::help::UpdateCheck& check, bool package_manager,
                        bool& check_at_start, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + update_width);
    const float x = origin.x;
    const float y = origin.y;
    const float row = update_height(check) - 32;
    draw_answer(ui, check, package_manager, x, y);

    const app::help::UpdateButtons offer = app::help::update_buttons(check, package_manager);
    std::vector<std::string_view> captions;
    if (offer.action != app::help::UpdateAction::none) captions.push_back(app::help::action_caption(offer.action));
    captions.push_back(offer.closing);
    const auto rects = help_button_rects(ui, captions, x + right, y + row, 150);

    UpdateFrame frame;
    const auto& input = ui.input();
    const bool enter = memory::ui_input::plain_enter_pressed(input);
    bool enter_used = false;
    if (offer.action != app::help::UpdateAction::none) {
        const bool pressed =
            buttons::winui::text_button(ui, rects[0], captions[0], widgets::ButtonKind::default_button, true).clicked;
        if (pressed || enter) {
            enter_used = enter;
            if (offer.action == app::help::UpdateAction::retry) frame.retry = true;
            else {
                frame.download = true;
                frame.closed = true;
            }
        }
    }
    const bool closing = buttons::winui::text_button(
                             ui, rects.back(), captions.back(),
                             offer.closing_default ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal,
                             offer.closing_default)
                             .clicked;

    // The first button's leading edge, in left-to-right terms.
    float row_width = help_button_gap * static_cast<float>(rects.size() - 1);
    for (const auto& rect : rects) row_width += rect.width();
    const float limit = std::min(right - row_width - 8, 266.0f);
    buttons::winui::check_box(ui, check_at_start, x + left, y + row + 4, "Check for updates at every start", true,
                              x + limit);

    const bool release_shown = std::holds_alternative<AvailableUpdate>(check);
    if (closing || memory::ui_input::escape_pressed(input) || (enter && !enter_used && !release_shown))
        frame.closed = true;
    return frame;
}

}  // namespace harvel::ui::dialogs::help
