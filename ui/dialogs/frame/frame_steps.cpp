/*
 * Carries a dialog's window from hidden to themed, visible, in front and focused, one small step
 * per pass. No step waits: each reads flags, counts and times kept in the `UiStore` under the
 * dialog's key, does what is due, and asks for another frame where more is to come.
 * `draw_dialog_frame` writes the "shown" flag that the focus, restore and bring-forward steps all
 * test, so they do nothing for a dialog it has not yet shown. Losing those entries makes the
 * sequence start over.
 */
#include "ui/dialogs/frame/frame_steps.h"

#include <cmath>

#include "logging/logger.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::dialogs {
namespace {

using memory::Count;
using memory::Flag;
using memory::Number;
using memory::Time;

void lift_once(DialogWindow& window, std::string_view title) {
    if (window.lift()) {
        logging::logger("harvel::ui")->info("window {} shown behind another program's: lifted", title);
    }
}

}  // namespace

memory::UiId named_key(memory::UiId dialog, std::string_view name) { return memory::child_id(dialog, name); }

bool dialog_pass_gap(memory::UiStore& store, memory::UiId key, std::uint64_t pass) {
    return memory::note_pass(store, key, pass);
}

void mark_dialog_opening(memory::UiStore& store, host::WindowId window, memory::UiId dialog) {
    memory::note_dialog_opening(store, dialog, window);
}

// The first sighting only stores the value and answers false, as there is nothing to compare with.
// Going from 1 to 1.25 answers true once, then false while it stays 1.25. A NaN on either side
// counts as a change.
bool note_scale_change(memory::UiStore& store, memory::UiId dialog, float pixels_per_point) {
    const memory::UiId key = named_key(dialog, "scale-seen");
    const auto old = store.get<Number>(key);
    store.put(key, Number{pixels_per_point});
    if (!old) return false;
    return std::isnan(old->value) || std::isnan(pixels_per_point) || old->value != pixels_per_point;
}

// With nothing stored, pass 1 records the theme and leaves the window hidden, pass 2 shows it and
// sets "shown", and pass 3 starts the checks for the front. If the theme changes between passes 1
// and 2, the window is still shown on pass 2.
void draw_dialog_frame(memory::WidgetUi& owner, DialogWindow* window, memory::UiId dialog, std::string_view title,
                       bool dark, bool open, const FrameFacts& facts) {
    memory::UiStore& store = owner.store();
    // A closed dialog is reset without its pass being noted. A gap in the passes resets too but
    // goes on, so that same pass already begins the new opening.
    if (!open || dialog_pass_gap(store, named_key(dialog, "theme-pass"), facts.pass)) {
        memory::reset_dialog_frame(store, dialog);
        if (!open) return;
    }
    const memory::UiId theme_key = named_key(dialog, "theme");
    const memory::UiId shown_key = named_key(dialog, "shown");
    const auto theme = store.get<Flag>(theme_key);
    const bool shown = store.get<Flag>(shown_key).has_value();
    enum class Next { show, front, none } next = Next::none;
    if (theme && theme->value == dark) {
        next = shown ? Next::front : Next::show;
    } else {
        if (window) window->set_dark(dark);
        store.put(theme_key, Flag{dark});
        owner.request_frame_after(0);
        // A new window stays hidden for this pass: it becomes visible one
        // pass after it received its theme.
        next = shown ? Next::front : (theme ? Next::show : Next::none);
    }
    if (next == Next::show) {
        if (window && facts.quiet) {
            window->show_without_activating();
        } else if (window) {
            window->show();
        }
        store.put(shown_key, Flag{true});
        owner.request_frame_after(0);
    } else if (next == Next::front) {
        // Counts passes spent waiting for the window to be seen. An absent or hidden window adds
        // one and asks for a frame at once; any other state sets the count to its limit, so the
        // lift below is tried at most once until the count is reset.
        const memory::UiId front_key = named_key(dialog, "front");
        const std::uint32_t n = store.get<Count>(front_key).value_or(Count{}).value;
        if (n < front_passes && !facts.offscreen) {
            // No window reads as absent, so the branch that dereferences it is reached only with a
            // made one.
            const Visibility seen = window ? window->visibility() : Visibility::absent;
            if (seen == Visibility::absent || seen == Visibility::hidden) {
                owner.request_frame_after(0);
                store.put(front_key, Count{n + 1});
            } else {
                // A minimized window, one above all others, or the focused
                // one is left where it is.
                if (seen == Visibility::visible && !facts.on_top && !window->foreground()) lift_once(*window, title);
                store.put(front_key, Count{front_passes});
            }
        }
    }
    // Kept apart from the theme flag, which is stored even while there is no window. This one is
    // written only when a window took the colour, so a window made later still gets it.
    const memory::UiId caption_key = named_key(dialog, "caption");
    const auto caption = store.get<Flag>(caption_key);
    if (window && (!caption || caption->value != dark)) {
        window->set_dark(dark);
        store.put(caption_key, Flag{dark});
    }
}

// Call it after `draw_dialog_frame` to have the focus sent in the pass that shows the window. Off
// screen or without a window nothing is stored, so a later call can still send it.
void send_dialog_focus(memory::UiStore& store, DialogWindow* window, memory::UiId dialog, bool offscreen) {
    if (offscreen || !window) return;
    const memory::UiId sent = named_key(dialog, "focus-sent");
    if (!store.get<Flag>(named_key(dialog, "shown")) || store.get<Flag>(sent)) return;
    window->focus();
    store.put(sent, Flag{true});
}

void restore_hidden_dialog(memory::WidgetUi& owner, DialogWindow* window, memory::UiId dialog,
                           std::string_view title, bool offscreen) {
    memory::UiStore& store = owner.store();
    const memory::UiId since_key = named_key(dialog, "hidden-since");
    // Any state but hidden clears the start time, so several short spells of hiding never add up
    // to the grace period.
    if (!store.get<Flag>(named_key(dialog, "shown")) || !window || window->visibility() != Visibility::hidden) {
        store.remove<Time>(since_key);
        return;
    }
    const double now = owner.now();
    const auto since = store.get<Time>(since_key);
    if (!since) {
        store.put(since_key, Time{now});
    } else if (now - since->value >= hidden_grace) {
        logging::logger("harvel::ui")->warn("window {} was hidden: shown again", title);
        window->show_without_activating();
        if (!offscreen) window->lift();
        store.remove<Time>(since_key);
    }
    // Keeps the clock being read while the window is hidden and nothing else asks for a frame.
    owner.request_frame_after(0.5);
}

// Takes the dialog's id and derives the key itself, unlike the steps above. True says only that
// the dialog had been shown: it is also the answer when `window` is null and nothing was raised.
bool bring_dialog_forward(memory::UiStore& store, DialogWindow* window, std::string_view dialog_id, bool offscreen) {
    const memory::UiId dialog = memory::dialog_state_id(dialog_id);
    if (!store.get<Flag>(named_key(dialog, "shown"))) return false;
    if (window) {
        window->show();
        if (!offscreen) window->focus();
    }
    return true;
}

}  // namespace harvel::ui::dialogs
