/*
 * Runs one dialog for one frame, from fitting and placing its window to drawing the body and
 * styling the native window afterwards. show_dialog_frame computes everything the host needs
 * first, runs the body inside the host's pass, and then works on the native window, which may
 * exist only after that pass. The records that carry over between frames sit in the store under
 * keys derived from the dialog's id. remember_owner_rect has to run earlier in the frame, since
 * both the fit and the position read the rectangle it stores.
 */
#include "ui/dialogs/frame/show_dialog.h"

#include <exception>
#include <string>

#include "app/help/guides.h"
#include "crash/window_notes.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/frame/placement_records.h"
#include "ui/host/window/app_icon.h"
#include "ui/host/window_host.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/access/lit_item.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/page_question_keys.h"
#include "ui/memory/input/window_queries.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/toolkit_style.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialogs {
namespace {

// Framed for this inner size and caption mode.
memory::Position framed_value(Extent fitted, bool own_caption) {
    // Packs size and caption mode into one comparable value: 400 by 300 gives (400, 300) when
    // framed by the window manager and (400, 1000300) with its own caption. A change of mode at an
    // unchanged size therefore still counts as a change.
    return {fitted.width, fitted.height + (own_caption ? 1'000'000.0F : 0.0F)};
}

// The window manager's frame around the dialog: its own once mapped, the
// main window's before; none with our own caption.
FrameExtents extents_of(DialogHost& host, DialogWindow* window, bool own_caption) {
    // Extents are in pixels. The main window's serve as an estimate while the dialog has no window
    // or cannot report its own, and zeros are used when neither is known.
    if (own_caption) return {};
    if (window) {
        if (const auto own = window->frame_extents()) return *own;
    }
    return host.main_frame_extents().value_or(FrameExtents{});
}

// Styles the native window only when its size, caption mode or scale differs from what was last
// recorded, so an unchanged dialog costs one lookup a frame.
void style_native(memory::UiStore& store, DialogWindow* window, memory::UiId dialog, Extent fitted,
                  bool own_caption, bool dark, double scale, bool scale_changed) {
    const memory::Position framed = framed_value(fitted, own_caption);
    const auto seen = store.get<memory::Position>(named_key(dialog, "framed"));
    if (!scale_changed && seen == framed) return;
    // Returns before anything is recorded, so the styling is tried again on the next frame once a
    // window exists.
    if (!window) return;
    if (own_caption) {
        window->style_own_caption(fitted, scale);
        // This branch hands the framed value on together with the native handle, while the other
        // one stores it directly.
        memory::record_dialog_window(store, dialog, framed, memory::WindowHandle{window->handle()});
    } else {
        window->style_framed(fitted, dark, scale);
        store.put(named_key(dialog, "framed"), framed);
    }
}

bool watched_for_hiding(std::string_view id) { return id == "file-info" || id == "duplicate"; }

}  // namespace

void remember_owner_rect(DialogOwner& owner) {
    const host::WindowReport& window = owner.ui.window();
    // The rectangle stored earlier stays in use while the window has no known place.
    if (!window.placed) return;
    const double p = window.pixels_per_point;
    // Frame extents are pixels and the window report is in points, hence the division: a left
    // extent of 8 at 2 pixels per point moves the left edge out by 4 points.
    const FrameExtents frame = owner.host.main_frame_extents().value_or(FrameExtents{});
    remember_main_rect(owner.ui.store(),
                       {static_cast<float>(window.screen_x - frame.left / p),
                        static_cast<float>(window.screen_y - frame.top / p),
                        static_cast<float>(window.screen_x + window.width + frame.right / p),
                        static_cast<float>(window.screen_y + window.height + frame.bottom / p)},
                       owner.zoom);
}

bool theme_draws_caption() { return theme::current().controls.caption != 0; }

void restart_page_question(DialogOwner& owner, std::string_view id) {
    // The key must be the same one show_dialog_frame builds from the request's id. The next
    // page-raised pass finds no record and creates a new one.
    owner.ui.store().remove<memory::ui_input::PageQuestionKeys>(named_key(memory::dialog_state_id(id), "page-keys"));
}

// The order matters: fit, then place (centring needs the fitted size), then show, then style.
// Returns open, the body's answer, or closed when the system asked for it. An exception from the
// body leaves this function after the host's pass has ended.
StepKind show_dialog_frame(DialogOwner& owner, const DialogRequest& request, const PaneBody& body) {
    memory::WidgetUi& ui = owner.ui;
    memory::UiStore& store = ui.store();
    const host::WindowId window_id = memory::root_id(request.id);
    const memory::UiId dialog = memory::dialog_state_id(request.id);
    // Crash reports list the windows open (the frame's end logs the change).
    crash::note_window_shown(request.id);
    const std::string title = i18n::drop_isolates_for_ltr(i18n::tr(request.title));

    const bool own_caption = theme_draws_caption();
    // A caption we draw ourselves takes part of the inner size, so its height is added to the
    // wanted height before fitting; otherwise the body would lose that much.
    const float allowance = own_caption ? drawn_caption_height : 0;
    const double owner_scale = ui.window().pixels_per_point;
    const DialogScreen screen = owner.host.screen(owner.zoom, owner_scale);
    const Extent fitted = fit_dialog_size(screen, main_window_rect(store, owner.zoom),
                                          {request.base_size.width, request.base_size.height + allowance},
                                          {.height = request.give, .width = request.give_width});
    const memory::UiId page_keys = named_key(dialog, "page-keys");
    // A gap in the passes in which this dialog was shown means it is opening anew, so what the
    // last opening left is reset before the window is described.
    if (dialog_pass_gap(store, named_key(dialog, "window-pass"), ui.pass())) {
        mark_dialog_opening(store, window_id, dialog);
        store.remove<memory::ui_input::PageQuestionKeys>(page_keys);
    }

    DialogWindow* window = owner.host.native(window_id);
    host::WindowDescription description = host::app_viewport();
    description.title = title;
    // Dialog sizes are points at the dialog zoom, so a fitted width of 400 at zoom 1.5 asks the
    // host for 600.
    description.inner_size = host::Size{fitted.width * owner.zoom, fitted.height * owner.zoom};
    description.icon = host::app_icon();
    description.visible = false;
    // Resizing and decoration are opposites here: a window with its own caption is resizable and
    // undecorated, one framed by the window manager is decorated and fixed.
    description.resizable = own_caption;
    description.decorated = !own_caption;
    description.floating = request.on_top.value_or(false);
    description.owner = host::main_window_id;
    description.taskbar = false;
    // An on-top dialog that does not ask for focus comes up without being activated, so it does
    // not take the keyboard from what the user is doing. Off screen nothing is activated.
    description.active = !screen.offscreen && (request.take_focus || !request.on_top.value_or(false));

    const FrameExtents extents = extents_of(owner.host, window, own_caption);
    // Placement works in points, so the pixel extents are divided by the owner's scale here and
    // used undivided for the position below.
    const Extent frame{static_cast<float>((extents.left + extents.right) / owner_scale),
                       static_cast<float>((extents.top + extents.bottom) / owner_scale)};
    // With a spot at x 100, a scale of 1.5 and a left extent of 8 the client's x is 158. Without a
    // main window record the description carries no position.
    if (const auto spot = place_dialog(store, dialog, screen, fitted, frame)) {
        // The host places the client's corner: the frame's edges come off.
        description.position = host::Position{spot->x * owner_scale + extents.left,
                                              spot->y * owner_scale + extents.top};
    }

    // Stays open unless the pass runs and says otherwise.
    StepKind step = StepKind::open;
    // The owner's scale is only a starting value; the pass replaces it with the dialog window's
    // own, which can differ on another monitor.
    float dialog_scale = static_cast<float>(owner_scale);
    const bool dark = theme::active_palette().dark;
    const auto draw = [&](host::Ui& pass) {
        // The key guard has to come first, before the close request is read and the body sees the
        // input.
        if (request.page_raised) {
            memory::ui_input::keep_page_question_keys(
                pass.input(), store.get_or_create<memory::ui_input::PageQuestionKeys>(page_keys));
        }
        memory::WidgetUi dialog_ui(pass, owner.host.engine());
        memory::ui_access::name_window(dialog_ui, title);
        // The style is applied in the window's first frame only, before the body is laid out.
        if (pass.window().frame_number <= 1) theme::apply_style();
        dialog_scale = pass.window().pixels_per_point;
        const bool close_asked = memory::ui_input::close_requested(pass.input());
        widgets::fill_rect(dialog_ui.painter(), {0, 0, pass.window().width, pass.window().height}, request.fill, 0);
        // content_width is the fitted width while content_size is the design size without the
        // caption allowance, so the pane can tell how far the window falls short of the design.
        const StepKind drawn = dialog_pane_layout(dialog_ui,
                                                  {.content_width = fitted.width,
                                                   .drawn_caption = own_caption,
                                                   .offer_minimize = request.minimize_button,
                                                   .pane_id = dialog,
                                                   .title = title,
                                                   .content_size = request.base_size,
                                                   .give = request.give,
                                                   .give_width = request.give_width,
                                                   .window = owner.host.native(window_id)},
                                                  body);
        memory::ui_access::announce_lit_item(dialog_ui);
        // Taken after the body has run, so a body that consumes F1 itself keeps it.
        if (memory::ui_input::take(pass.input(), {.key = host::Key::F1, .ctrl = false, .alt = false, .shift = false})) {
            app::help::open_guide(request.guide);
        }
        // The system's close wins over whatever the body answered this frame.
        step = close_asked ? StepKind::closed : drawn;
    };
    // A body that throws must not leave the window's frame half made: the
    // failure travels on once the window's pass has ended, before the
    // dialog is entered in the registry.
    std::exception_ptr failed;
    // The callback writes step, dialog_scale and failed by reference and they are read right
    // below, so the pass must run inside this call.
    owner.host.show(ui.host(), window_id, description, [&](host::Ui& pass) {
        try {
            draw(pass);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    if (failed) std::rethrow_exception(failed);
    owner.host.enter(request.id, window_id);
    // Asked for again because the first frame's pass may have created the window that was still
    // null above.
    window = owner.host.native(window_id);

    // The position is held only until the "shown" flag is stored; after that the window is free to
    // be moved.
    if (window && description.position && !store.get<memory::Flag>(named_key(dialog, "shown"))) {
        window->keep_position(*description.position);
    }
    // A window made above the others that is to be a normal one now.
    const memory::UiId above_key = named_key(dialog, "above");
    // On the first frame the value is only recorded, as the description already carried it in
    // floating. Later frames call set_above only when the wish changes. A request that leaves
    // on_top unset touches neither the window nor the record.
    if (window && request.on_top) {
        const auto above = store.get<memory::Flag>(above_key);
        if (above && above->value != *request.on_top) window->set_above(*request.on_top);
        if (!above || above->value != *request.on_top) store.put(above_key, memory::Flag{*request.on_top});
    }
    // Has to come before style_native, which restyles an unchanged size only when told that the
    // scale changed.
    const bool scale_changed = note_scale_change(store, dialog, dialog_scale);
    style_native(store, window, dialog, fitted, own_caption, dark, dialog_scale, scale_changed);
    const bool open = step == StepKind::open;
    // Runs for a closing dialog as well, with open false, and before the opening is reset below.
    draw_dialog_frame(ui, window, dialog, title, dark, open,
                      {.pass = ui.pass(),
                       .offscreen = screen.offscreen,
                       .on_top = request.on_top.value_or(false),
                       .quiet = request.on_top.value_or(false) && !request.take_focus});
    if (!open) {
        // Resetting at the close lets the next dialog with this id start as a new opening, even if
        // it is shown again without a gap in the passes.
        mark_dialog_opening(store, window_id, dialog);
    } else {
        if (request.take_focus) send_dialog_focus(store, window, dialog, screen.offscreen);
        if (watched_for_hiding(request.id)) restore_hidden_dialog(ui, window, dialog, title, screen.offscreen);
    }
    return step;
}

}  // namespace harvel::ui::dialogs
