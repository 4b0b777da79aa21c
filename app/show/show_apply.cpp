// The App's side of the `show` words: what the list and the switches say
// handed to `plan_show`, and its one step carried out.

#include <type_traits>

#include "app/core/app.h"
#include "app/crash/crash_test.h"
#include "app/made/process_values.h"
#include "app/media/video/video_openings.h"
#include "app/media/gallery/gallery_adds.h"
#include "app/options/open_at.h"
#include "app/show/show_target.h"
#include "logging/logger.h"
#include "model/categories/category_tables.h"
#include "tools/tools_folder.h"

namespace harvel::app {
namespace {

// Copies what the planner needs out of the App: each row's id, whether it is complete and its
// name, the categories under their English names, and the drop target's place. Without a
// `drop_target` the fact stays unset.
show::Facts show_facts(const App& app, std::optional<ViewportState::Point> drop_target) {
    show::Facts facts;
    facts.rows.reserve(app.items.size());
    for (const model::Item& row : app.items) {
        facts.rows.push_back({row.id, row.status == model::Status::Complete, row.file_name});
    }
    facts.offscreen = offscreen();
    for (const model::Category& key : model::category_keys()) facts.categories.emplace_back(key.english_name(), key);
    if (drop_target) facts.drop_target = std::pair{drop_target->x, drop_target->y};
    return facts;
}

media::VideoSample video_sample_of(show::Word word) {
    switch (word) {
        case show::Word::VideoSubs: return media::VideoSample::subs;
        case show::Word::VideoAdaptive: return media::VideoSample::adaptive;
        case show::Word::VideoPlaylist: return media::VideoSample::playlist;
        case show::Word::VideoHelpers: return media::VideoSample::helpers;
        // Words without a sample of their own get the page sample.
        default: return media::VideoSample::page;
    }
}

void show_video_word(App& app, const show::VideoDialogShow& step) {
    // An empty argument is passed as none, so the callee can tell it from a given one. The view
    // points into `step`, which lives in `apply_show`'s plan until the call returns.
    const std::optional<std::string_view> argument =
        step.argument.empty() ? std::nullopt : std::optional<std::string_view>(step.argument);
    media::show_video_sample(app, video_sample_of(step.word), argument);
}

}  // namespace

// Works in two halves: the facts are gathered and `plan_show` turns the text into one step, then
// the visit carries that step out. The planner sees only the facts, so the App changes only in the
// second half.
void App::apply_show(std::string_view text) {
    std::optional<ViewportState::Point> drop_target;
    // The drop target has a place only while its switch is on: the stored position if there is
    // one, else the starting place.
    if (settings.drop_target) {
        if (settings.drop_target_pos) {
            const auto [x, y] = *settings.drop_target_pos;
            drop_target = ViewportState::Point{static_cast<double>(x), static_cast<double>(y)};
        } else {
            drop_target = drop_target_start();
        }
    }
    const show::Plan plan = show::plan_show(text, show_facts(*this, drop_target));
    // `if constexpr` compiles each branch only for its own step type, since the steps have
    // different fields. There is no final `else`: a step type added to the plan without a branch
    // here compiles and does nothing.
    std::visit(
        [&](const auto& step) {
            using Step = std::decay_t<decltype(step)>;
            if constexpr (std::is_same_v<Step, show::RunCommand>) {
                // A named row is treated like a right-click on it, so the rule of the context menu
                // applies. Without one the command acts on the selection, and the 0 is just a
                // filler for the unused row id.
                const CommandTargets targets =
                    step.row ? command_targets({}, true, *step.row) : command_targets(selection.selected, false, 0);
                execute_command(step.command, targets);
            } else if constexpr (std::is_same_v<Step, show::DeleteCategory>) {
                Command command = command_of(CommandKind::DeleteCategory);
                command.category = step.category;
                execute_command(command, {});
                // The command runs first because the question it may open is where the choice is
                // set. If no question came up, there is nothing to tick and the wish to remove the
                // rows is dropped.
                if (step.remove_rows && delete_category_question) delete_category_question->remove_downloads = true;
            } else if constexpr (std::is_same_v<Step, show::HideToTray>) {
                hide_to_tray();
            } else if constexpr (std::is_same_v<Step, show::Minimize>) {
                ctx->send_viewport_command(viewport::Minimized{true});
            } else if constexpr (std::is_same_v<Step, show::Zoom>) {
                ctx->set_zoom(step.factor);
            } else if constexpr (std::is_same_v<Step, show::BarMenu>) {
                // The menu is not opened here: the step is left in `show_menu_ask`, and the
                // repaint asks for a frame, as nothing else might cause one.
                show_menu_ask = step;
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::ListMenu>) {
                // The selection changes before the ask is stored, so the frame that takes it up
                // finds the row already selected; without a row the selection stays as it is.
                if (step.select_only && step.row) selection::select_only(selection, *step.row);
                show_menu_ask = step;
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::ImportList>) {
                start_list_import(step.path);
            } else if constexpr (std::is_same_v<Step, show::AddThemeFile>) {
                add_theme_file(step.path);
            } else if constexpr (std::is_same_v<Step, show::CrashTest>) {
                crash_test(step.kind);
            } else if constexpr (std::is_same_v<Step, show::Grabber>) {
                // This call has to come first, since the next line uses `grabber` without a check.
                grab_links({}, {});
                grabber->fill_example();
            } else if constexpr (std::is_same_v<Step, show::Progress>) {
                add_progress_window(step.row);
                // The window is looked up again after the add and skipped if there is none.
                // Clearing `hidden` brings back one that was open but hidden, and then its section
                // is chosen.
                if (progress::ProgressWindow* window = find_progress_window(step.row)) {
                    window->hidden = false;
                    window->show_section(step.section);
                }
            } else if constexpr (std::is_same_v<Step, show::ExtensionSetup>) {
                extension_offer.requested = step.safari;
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::DropTargetMenu>) {
                open_drop_target_menu(step.x, step.y, ctx->viewport().outer_position);
            } else if constexpr (std::is_same_v<Step, show::OptionsPage>) {
                options::open_options_at(*this, step.argument);
            } else if constexpr (std::is_same_v<Step, show::ExistingFiles>) {
                // Replaces whatever question stood there with the sample one; the repaint then
                // lets a frame draw it.
                existing_files.question = sample_existing_files();
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::HelpersWindow>) {
                // With `page` set the helpers' page opens, otherwise the offer; only the page is
                // given a wake for the window.
                if (step.page) {
                    media::open_helpers_page(helpers, tools::tools_folder(), window_wake());
                } else {
                    media::open_offer(helpers, tools::tools_folder());
                }
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::VideoDialogShow>) {
                show_video_word(*this, step);
                ctx->request_repaint();
            } else if constexpr (std::is_same_v<Step, show::NotInBuild>) {
                not_in_this_build();
            } else if constexpr (std::is_same_v<Step, show::GalleryPage>) {
                media::open_gallery_dialog(*this, std::string(media::sample_gallery_address));
                ctx->request_repaint();
            }
        },
        plan);
}

}  // namespace harvel::app
