/*
 * Asks whether a web page may send links to the link grabber, and passes the answer to the app.
 * Control runs from show_cnl_site, which does nothing unless a site is waiting, through the window
 * function to the body, which reads the buttons and keys. Until the user decides, the answer is
 * `waiting` and the same question is drawn again next frame. Any other answer goes to the app
 * once, after which the question is restarted for the next site.
 */
#include "ui/dialogs/cnl_site/cnl_site_window.h"

#include "app/core/app.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using app::PromptAnswer;
constexpr float line_pitch = 14;
// Shared by both paragraphs and the button row, so text and buttons end at the same x.
constexpr float right_edge = 409;

}  // namespace

// The link count picks the singular or plural form and fills {n}: in English, 1 gives "1 link" and
// 5 gives "5 links". A post whose site is not known gets wording of its own, since there is no
// name to put in.
std::string cnl_site_question(const app::ClickNLoadSite& site, std::uint64_t links) {
    if (!site) {
        return i18n::tr_n(links, "An unknown site wants to send {n} link to Link grabber.",
                          "An unknown site wants to send {n} links to Link grabber.");
    }
    return i18n::format_named(i18n::tr_n(links, "{site} wants to send {n} link to Link grabber.",
                                         "{site} wants to send {n} links to Link grabber."),
                              {{"site", i18n::isolate_auto(*site)}});
}

PromptAnswer cnl_site_body(memory::WidgetUi& ui, const app::ClickNLoadSite& site, std::uint64_t links,
                           memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + cnl_site_size.width);
    const auto& palette = theme::active_palette();
    paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 21, cnl_site_question(site, links), palette.text,
                                 origin.x + right_edge, line_pitch);
    paragraphs::winui::paragraph(
        ui, origin.x + 11, origin.y + 48,
        i18n::tr("Allow only sites you use. Nothing is looked up or downloaded before you add it in Link grabber."),
        palette.text_muted, origin.x + right_edge, line_pitch);
    using buttons::winui::RowButton;
    using widgets::ButtonKind;
    const std::vector<RowButton> row{{"&Allow", ButtonKind::default_button},
                                     {"&Block", ButtonKind::normal},
                                     {"&Not now", ButtonKind::normal}};
    const auto pressed = buttons::winui::button_row(ui, row, origin.x, origin.y + 84, 0, right_edge);
    const auto& input = ui.input();
    // Enter means Allow and Escape means Not now. Block has no such key here and needs its button.
    // Allow is tested first, so it wins over another answer in the same frame.
    if (pressed[0].clicked || memory::ui_input::plain_enter_pressed(input)) return PromptAnswer::allow;
    if (pressed[1].clicked) return PromptAnswer::block;
    if (pressed[2].clicked || memory::ui_input::escape_pressed(input)) return PromptAnswer::not_now;
    return PromptAnswer::waiting;
}

PromptAnswer cnl_site_window(DialogOwner& owner, const app::ClickNLoadSite& site, std::uint64_t links) {
    // Not on top and without the focus: a page's post must not catch keys
    // typed elsewhere, Enter being Allow; nor a key held as it comes up.
    const DialogRequest request{.id = "cnl-site",
                                .title = "Click'n'Load",
                                .base_size = cnl_site_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window,
                                .page_raised = true,
                                .guide = app::help::click_and_load_topic};
    // `waiting` must become Open, as Done would end the dialog on its first frame with nothing
    // decided.
    const auto step = show_dialog<PromptAnswer>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        const PromptAnswer answer = cnl_site_body(ui, site, links, origin);
        return answer == PromptAnswer::waiting ? DialogStep<PromptAnswer>{Open{}}
                                               : DialogStep<PromptAnswer>{Done<PromptAnswer>{answer}};
    });
    // A close by the window manager brings no value and is read as Not now, so the site is neither
    // allowed nor blocked by it. An open step falls through to `waiting`.
    if (const auto* done = std::get_if<Done<PromptAnswer>>(&step)) return done->value;
    return kind_of(step) == StepKind::closed ? PromptAnswer::not_now : PromptAnswer::waiting;
}

void show_cnl_site(app::App& app, DialogOwner& owner) {
    const app::ClickNLoad& cnl = app.click_n_load;
    if (!cnl.prompt) return;
    const PromptAnswer answer = cnl_site_window(owner, *cnl.prompt, cnl.prompt_links);
    if (answer == PromptAnswer::waiting) return;
    // The app gets the answer before the question is restarted. Every site's question uses the one
    // window id, so the restart must name the same id as the request.
    app.answer_click_n_load(answer);
    restart_page_question(owner, "cnl-site");
    // The next site's question, or the closed window, shows next frame.
    app.ctx->request_repaint();
}

}  // namespace harvel::ui::dialogs
