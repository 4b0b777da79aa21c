#pragma once
// The feeds window's shell: its two pages "Feeds" and "Download rules" as
// tabs over one page frame, the page chosen kept in the window's state,
// and Close. Each page is drawn by its panel, which returns the action the
// user asked for in this frame (or none); the shell puts that into the
// state's action slot every frame, so last frame's action is released.

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent feeds_size{760, 500};
// On a low screen the pages' lists give up to this much of their height,
// and what stands under them moves up with them (`feeds_lift`).
inline constexpr float feeds_give = 60;
float feeds_lift(memory::WidgetUi& ui);

template <class Action>
struct FeedsWindowState {
    std::size_t page = 0;  // 0 "Feeds", 1 "Download rules"
    std::optional<Action> action;
};

using PageDrawer = std::function<void(memory::WidgetUi& ui, std::size_t page, memory::Point origin)>;

// The tabs, the chosen page through `draw_page`, and Close.
DialogStep<> feeds_shell(memory::WidgetUi& ui, float width, std::size_t& page, memory::Point origin,
                         const PageDrawer& draw_page);

// `feeds` and `rules` are the panels: (ui, origin) -> std::optional<Action>.
template <class Action, class FeedsPanel, class RulesPanel>
DialogStep<> feeds_body(memory::WidgetUi& ui, float width, FeedsWindowState<Action>& state, FeedsPanel&& feeds,
                        RulesPanel&& rules, memory::Point origin) {
    return feeds_shell(ui, width, state.page, origin, [&](memory::WidgetUi& page_ui, std::size_t page,
                                                          memory::Point page_origin) {
        state.action = page == 0 ? feeds(page_ui, page_origin) : rules(page_ui, page_origin);
    });
}

}  // namespace harvel::ui::dialogs
