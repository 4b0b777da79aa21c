/*
 * Draws the form for signing in to an account service and starts the sign-in its buttons ask for.
 * Each pass, account_editor takes one snapshot of the sign-in state, lets the service row change
 * the service, and works out from both which controls are enabled. The rows are then drawn from
 * top to bottom at fixed offsets from the origin. While a code is waiting to be entered its
 * message may need more room; that height is remembered, and the rows below move down by the
 * growth read back at the start of a pass.
 */
#include "ui/options/account_editor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/launch/spawn.h"
#include "i18n/tr.h"
#include "platform/clipboard/clipboard.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text/font_set.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/text_styles.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
namespace accounts = app::accounts;
using dialogs::design_rect;

// Measured from the origin: paragraphs wrap here, the status line is cut here and the token's
// button ends here.
constexpr float right_edge = 406;
constexpr float line_pitch = 14;

widgets::ButtonKind kind_of(bool enabled) {
    return enabled ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
}

// Measures the translated caption, since translations differ in length, and adds 24 points around
// it. With limits of 90 and 300, a text 70.3 wide gives 94.3, rounded up to 95, while one 50 wide
// gives 74 and is raised to 90.
float caption_width(memory::WidgetUi& ui, std::string_view english, float minimum, float maximum) {
    const std::string shown = buttons::winui::split_button_caption(i18n::tr(english)).text;
    return std::clamp(std::ceil(memory::winui::body_text_width(ui, shown) + 24), minimum, maximum);
}

// A button 21 points high, or `height` high.
bool button_at(memory::WidgetUi& ui, memory::Point origin, float left, float top, float width,
               std::string_view english, bool enabled, float height = 21) {
    return buttons::winui::text_button(ui, design_rect(origin, left, top, left + width, top + height), english,
                                       kind_of(enabled), false)
        .clicked;
}

// Answers the number of lines the text took, which code_rows turns into extra height.
std::size_t paragraph_at(memory::WidgetUi& ui, memory::Point origin, float y, std::string_view text) {
    return paragraphs::winui::paragraph(ui, origin.x + 14, origin.y + y, text, theme::active_palette().text,
                                        origin.x + right_edge, line_pitch);
}

// Whether another service was chosen.
bool service_row(memory::WidgetUi& ui, opt::AccountEditor& editor, bool busy, memory::Point origin) {
    memory::winui::label(ui, origin.x + 14, origin.y + 26, i18n::tr("Service:"), theme::active_palette().text);
    std::vector<std::string> names;
    // Filled in the order of editor_services, because the index the combo box answers with is used
    // on that array below.
    for (const auto service : opt::editor_services) names.emplace_back(model::service_display_name(service));
    // Disabled while a sign-in is busy, so the service can't be changed under a running job.
    const auto choice = choice::winui::combo_box(ui, design_rect(origin, 90, 12, 290, 33), names,
                                                 opt::editor_service_index(editor.service), !busy,
                                                 "opt-account-service");
    // The index is checked against the array before it is used.
    if (!choice.changed || choice.index >= opt::editor_services.size()) return false;
    const auto before = editor.service;
    opt::choose_service(editor, opt::editor_services[choice.index]);
    // Compared after the choice was applied, so true means that the editor really holds another
    // service. The caller resets its copy of the state on that answer.
    return editor.service != before;
}

void login_rows(memory::WidgetUi& ui, opt::AccountEditor& editor, const accounts::SignInState& state,
                const opt::EditorControls& controls, const app::WakeFunction& wake, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const std::string user_label = i18n::tr("User name:");
    const std::string password_label = i18n::tr("Password:");
    memory::winui::label(ui, origin.x + 14, origin.y + 48, user_label, palette.text);
    memory::winui::label(ui, origin.x + 14, origin.y + 76, password_label, palette.text);
    const float widest = std::max(memory::winui::body_text_width(ui, user_label),
                                  memory::winui::body_text_width(ui, password_label));
    // Both boxes start at one x, to the right of the wider label. A label 61.4 wide gives 62 + 22
    // = 84, which is 8 points past its end at 75.4. The cap of 200 leaves the boxes at least 114
    // points up to 314, however long the translation.
    const float c = std::min(std::ceil(widest) + 22, 200.0F);
    edit::winui::edit_box(ui, design_rect(origin, c, 44, 314, 65), editor.user, !controls.busy, false, false);
    edit::winui::edit_box(ui, design_rect(origin, c, 72, 314, 93), editor.password, !controls.busy, false, true);
    if (button_at(ui, origin, c, 100, caption_width(ui, "Sign in", 90, 300), "Sign in", controls.login))
        opt::start_login_sign_in(editor, state, wake);
    paragraph_at(ui, origin, 130, i18n::tr("After a few wrong passwords the service blocks this connection for some minutes."));
}

// The code, its two buttons and the message; the extra height it needs.
float code_rows(memory::WidgetUi& ui, const opt::AccountEditor& editor, const accounts::WaitingForUser& waiting,
                memory::Point origin) {
    const text::Font mono{.family = std::string(text::monospace_family),
                          .size = theme::text_style(theme::text_styles(), theme::TextStyleKind::monospace).size};
    // Without an engine the code is not painted and its width counts as 0, so the buttons then
    // start at 26.
    if (ui.engine())
        widgets::paint_label(ui.painter(), ui.canvas(), mono, origin.x + 14, origin.y + 78, waiting.code,
                             theme::active_palette().text);
    // Capped at 200, so a long code can't push the buttons out past the right edge.
    const float start = std::min(std::ceil(ui.text_width(mono, waiting.code)) + 26, 200.0F);
    const float copy = caption_width(ui, "Copy code", 60, 200);
    const float open = caption_width(ui, "Open the page", 60, 200);
    // The buttons share 200 points, 6 of them the gap. Widths of 120 and 160 are scaled by 194 /
    // 280 and floored to 83 and 110, 199 with the gap. Starting at 200 at the latest, they end
    // before 406. The limit of 1 keeps short captions from being stretched.
    const float scale = std::min(1.0F, (200 - 6) / (copy + open));
    if (button_at(ui, origin, start, 80, std::floor(copy * scale), "Copy code", true))
        platform::clipboard::copy_text(waiting.code);
    // Starts from the same floored width that the first button was drawn with, so the gap is
    // exactly 6.
    if (button_at(ui, origin, start + std::floor(copy * scale) + 6, 80, std::floor(open * scale), "Open the page",
                  true))
        app::launch::open_stored_address(waiting.page);
    // The time left is taken from the sign-in's own clock, so a replaced clock moves the countdown
    // as well.
    const auto left = waiting.deadline - editor.sign_in.setup().clock->now();
    const std::size_t lines = paragraph_at(ui, origin, 120, opt::code_message(waiting.page, left));
    // The seconds count down.
    ui.request_frame_after(1.0);
    return opt::code_extra_height(lines);
}

void token_rows(memory::WidgetUi& ui, opt::AccountEditor& editor, const accounts::SignInState& state,
                const opt::EditorControls& controls, const app::WakeFunction& wake, memory::Point origin,
                float e) {
    const theme::Palette& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 14, origin.y + 178 + e, i18n::tr(opt::service_offer(editor.service).token_label),
                         palette.text);
    // No minimum is needed: the button is set against the right edge and the box takes what is
    // left. A button 110 wide starts at 296, and the box ends at 290.
    const float use_width = caption_width(ui, "Use the token", 0, 200);
    const float use_left = right_edge - use_width;
    edit::winui::edit_box(ui, design_rect(origin, 14, 186 + e, use_left - 6, 207 + e), editor.token, !controls.busy,
                          false, true);
    if (button_at(ui, origin, use_left, 186 + e, use_width, "Use the token", controls.token))
        opt::start_token_sign_in(editor, state, wake);
    // Enabled even while a sign-in is busy, as it only opens a page. Its largest width, 392, fills
    // the line from 14 to 406.
    if (button_at(ui, origin, 14, 212 + e, caption_width(ui, "Find my token", 160, 392), "Find my token", true))
        app::launch::open_stored_address(opt::token_page(editor.service));
    // Read from this pass's copy of the state, and no label is drawn when there is nothing to say.
    const opt::StatusLine status = opt::status_line(state);
    if (!status.text.empty())
        text_widgets::winui::elided_label(ui, origin.x + 14, origin.y + 252 + e, status.text,
                                          status.warning ? palette.warning : palette.text, origin.x + right_edge,
                                          text_widgets::WidgetKey("opt-account-state"));
}

}  // namespace

PairAnswer account_editor(memory::WidgetUi& ui, float width, opt::AccountEditor& editor,
                          const app::WakeFunction& wake, memory::Point origin) {
    // A named object, so the mirroring lasts to the end of the function and covers the OK and
    // Cancel row too.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    // One copy serves the whole pass, so the rows agree with each other even if the job moves on
    // meanwhile.
    accounts::SignInState state = editor.sign_in.snapshot();
    // Read before code_rows has counted its lines, so the lower rows stand by the height stored
    // earlier and not by the one found in this pass.
    const float e = memory::ui_state::get_grow(account_window_id);
    // Another service puts the job back to Idle: this frame's copy too.
    if (service_row(ui, editor, accounts::is_busy(state), origin)) state = accounts::Idle{};
    // Worked out only after the service row, or the buttons would still follow the service that
    // was just replaced.
    const opt::EditorControls controls = opt::editor_controls(editor, state);
    const opt::ServiceOffer offer = opt::service_offer(editor.service);
    // The test of browser_shown comes first, so a service without browser sign-in draws no button
    // at all.
    if (offer.browser_shown && button_at(ui, origin, 14, 44, 220, "Sign in in the browser", controls.browser, 23))
        opt::start_browser_sign_in(editor, state, wake);
    if (offer.login) login_rows(ui, editor, state, controls, wake, origin);
    float extra = 0;
    if (const auto* waiting = std::get_if<accounts::WaitingForUser>(&state))
        extra = code_rows(ui, editor, *waiting, origin);
    // Called with 0 as well when no code is shown, so the extra room is given back once the code
    // is gone.
    paragraphs::remember_extra_height(ui, account_window_id, extra);
    token_rows(ui, editor, state, controls, wake, origin, e);
    // The row moves down with the rest, and the answer goes to the caller; nothing is saved or
    // closed here.
    return ok_cancel(ui, origin.x, origin.y, 252, 266 + e, controls.ok);
}

}  // namespace harvel::ui::options
