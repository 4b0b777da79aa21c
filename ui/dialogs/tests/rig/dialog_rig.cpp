// The dialog rig: the real host showing one chosen dialog over a stand-in
// of the main window ("Harvel", 930 × 470), for the tests on Xvfb. It
// prints "rig drawn" once its fonts are in, "dialog pass N hidden" or
// "visible" for the dialog's first three passes, and "answer Closed" or
// "answer Done" when the dialog answers (it then stays without a dialog).
// Lines on stdin change it while it runs: "zoom 1.25", "open" (shows the
// dialog again), "quit".
//
// `qr` draws the QR code of the text in the main window instead.
// `add-url` opens Add URL over a history of five addresses (the second
// 100 characters long) and one site login (files.example.com), asks the
// real clipboard when it opens, and prints "accepted TEXT" on OK.
//
// `duplicate` asks about an address whose download is named --text and
// prints "choice N"; `queue-pick` offers three queues and prints "queue N
// start 0|1"; `cancel-waiting` asks about --text downloads waiting and
// prints "cancel yes|no"; `create-folder` offers to create the folder
// --text and prints "error TEXT" for a failure; `category-edit` is the
// properties of the user's category Photos with the name --text and
// prints "accepted NAME|TYPES".
//
// `confirm-delete` asks about deleting three downloads (one, named
// --text, with `--count 1`); `find` is "Find file" from no earlier search;
// `properties` is "File Properties" of a finished download and
// `properties-running` of a running one (stand-ins of the engine).
//
// `shortcuts` is "Keyboard shortcuts"; `feeds` the feeds window's shell
// with stand-ins of its panels; `queue-name` asks for a new queue's
// name beside the two built-in queues, starting from the text;
// `time-picker` one time picker, by the clock of --clock 12|24.
// `options` is "Harvel Configuration" (prints "page N" when the page
// changes, "applied" on OK). `complete`, `group-done`, `turn-off` and
// `speed-settings` are the completion windows of `completion_rig.h`;
// `about`, `tell-a-friend`, `updates` and `updates-available` the Help
// windows of `help_rig.h`; `schedule` the scheduler's "Schedule" page of
// `schedule_rig.h`; `spinner` the busy spinner beside a status line
// (ui/media/spinner/tests/rig/spinner_rig.h); `playlist` the example
// playlist page (ui/media/playlist/tests/rig/playlist_rig.h).
//
// Usage: dialog_rig confirm-delete|find|properties|properties-running|notice|question|limit|duplicate|queue-pick|cancel-waiting|create-folder|category-edit|shortcuts|queue-name|feeds|time-picker|complete|group-done|turn-off|speed-settings|qr|add-url|options|about|tell-a-friend|updates|updates-available|schedule|spinner|playlist
//        [--caption LOOK] [--clock 12|24]
//        [--text TEXT]; LANGUAGE=fa runs it in Persian.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/watch/clipboard_service.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "model/categories/category_tables.h"
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/categories/category_windows.h"
#include "app/core/row_run.h"
#include "ui/dialogs/confirm_delete/confirm_delete_window.h"
#include "ui/dialogs/duplicate/duplicate_window.h"
#include "ui/dialogs/find/find_window.h"
#include "ui/dialogs/properties/properties_window.h"
#include "ui/dialogs/file_info/create_folder_window.h"
#include "ui/dialogs/later/cancel_waiting_window.h"
#include "ui/dialogs/later/queue_pick_window.h"
#include "platform/regional.h"
#include "ui/choice/time/time_picker.h"
#include "ui/dialogs/feeds_shell/feeds_shell.h"
#include "ui/dialogs/help/shortcuts_window.h"
#include "ui/dialogs/crash_report/crash_report_pane.h"
#include "ui/dialogs/helpers/qr_code.h"
#include "ui/widgets/paint/painter.h"
#include "ui/dialogs/native/host_dialogs.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/dialogs/queue_name/queue_name_window.h"
#include "ui/options/options_window.h"
#include "ui/dialogs/tests/rig/completion_rig.h"
#include "ui/dialogs/tests/rig/help_rig.h"
#include "ui/dialogs/tests/rig/rig_host.h"
#include "ui/dialogs/tests/rig/schedule_rig.h"
#include "ui/media/playlist/tests/rig/playlist_rig.h"
#include "ui/media/spinner/tests/rig/spinner_rig.h"
#include "ui/dialogs/turn_off/turn_off_window.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/start_look.h"
#include "ui/theme/toolkit_style.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel::ui;

struct Commands {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::deque<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

struct Rig {
    std::string kind;
    std::string text = "The file report.pdf could not be opened: it is no longer where it was saved.";
    int caption = 0;
    bool one = false;
    std::optional<harvel::app::AddUrlDialog> add_url{};
    std::optional<harvel::app::DuplicateQuestion> duplicate{};
    std::optional<harvel::app::QueuePick> queue_pick{};
    std::optional<harvel::app::CreateFolderDialog> create_folder{};
    std::optional<harvel::model::CategoryEditor> category_editor{};
    harvel::app::WakeFunction wake{nullptr};
    harvel::model::Settings settings{};
    std::optional<harvel::app::options::OptionsState> options{};
    // `options --sub exception|login [--many 1]`: the window opens with that
    // editor above it; what its OK stores is printed as "exception SERVER
    // COUNT" or the added "login [SITE] [USER] [PASSWORD]", and "slot empty" once it
    // is gone.
    std::string sub{};
    bool many{false};
    bool sub_reported{false};
};

void report_sub_window(Rig& rig) {
    const harvel::app::options::OptionsState& state = *rig.options;
    if (state.sub_window || rig.sub_reported || rig.sub.empty()) return;
    rig.sub_reported = true;
    if (rig.sub == "exception") {
        for (const auto& [server, count] : state.working.conn_exceptions)
            std::printf("exception %s %u\n", server.c_str(), count);
    }
    if (rig.sub == "login" && state.working.site_logins.size() > state.base.site_logins.size()) {
        const auto& login = state.working.site_logins.back();
        std::printf("login [%s] [%s] [%s]\n", login.site.c_str(), login.user.c_str(), login.password.c_str());
    }
    std::printf("slot empty\n");
    std::fflush(stdout);
}

const std::string long_entry = "https://files.example.com/" + std::string(62, 'a') + "/the-end.iso";

harvel::app::AddUrlDialog fresh_add_url() {
    return harvel::app::AddUrlDialog::create(
        {"https://first.example.com/a.zip", long_entry, "ftp://ftp.example.org/pub/b.tar",
         "https://mirror.example.net/c.iso", "http://downloads.example.org/d.deb"},
        harvel::app::clipboard::ask());
}

// A step with a value as the rig reports it: Done, Open or Closed.
template <class T>
dialogs::DialogStep<> plain(const dialogs::DialogStep<T>& step) {
    switch (dialogs::kind_of(step)) {
        case dialogs::StepKind::done: return dialogs::Done<std::monostate>{};
        case dialogs::StepKind::closed: return dialogs::Closed{};
        case dialogs::StepKind::open: break;
    }
    return dialogs::Open{};
}

harvel::model::Item properties_row(bool running) {
    auto address = *harvel::engine::Url::parse("https://files.example.com/pub/report-2024.zip");
    auto row = harvel::model::Item::create(7, address, "/home/ann/Downloads/report-2024.zip", {});
    row.size = 3'145'728;
    row.description = "the yearly report";
    row.page = "https://files.example.com/reports.html";
    if (running) {
        row.status = harvel::model::Status::Downloading;
        row.downloaded = 1'048'576;
        row.last_try = "2026-12-28 14:00";
        row.job = harvel::model::ItemJob::create(std::make_shared<harvel::app::RowRun>(), 0);
    } else {
        row.status = harvel::model::Status::Complete;
        row.downloaded = *row.size;
    }
    return row;
}

dialogs::DialogStep<> show(Rig& rig, dialogs::DialogOwner& owner) {
    if (auto step = dialogs::rig::show_completion(rig.kind, owner)) return *step;
    if (rig.kind == "confirm-delete") {
        static harvel::app::DeleteConfirmation asked{.ids = rig.one ? std::vector<std::uint64_t>{1}
                                                                    : std::vector<std::uint64_t>{1, 2, 3},
                                                     .name = rig.text,
                                                     .incomplete = false,
                                                     .delete_files = false,
                                                     .dont_show_again = false,
                                                     .remember_files_choice = true};
        return plain(dialogs::confirm_delete_window(owner, asked));
    }
    if (rig.kind == "find") {
        static harvel::app::find::FindState state;
        return plain(dialogs::find_window(owner, state));
    }
    if (rig.kind == "properties" || rig.kind == "properties-running") {
        static const harvel::model::Item row = properties_row(rig.kind == "properties-running");
        static harvel::app::PropertiesState state = harvel::app::properties_state_of(row);
        return plain(dialogs::properties_window(owner, state, row).step);
    }
    if (auto step = dialogs::rig::show_help(rig.kind, owner)) return *step;
    if (auto step = dialogs::rig::show_schedule(rig.kind, owner)) return *step;
    if (auto step = dialogs::rig::show_spinner(rig.kind, owner)) return *step;
    if (auto step = dialogs::rig::show_playlist(rig.kind, owner)) return *step;
    if (rig.kind == "add-url") {
        if (!rig.add_url) rig.add_url = fresh_add_url();
        auto step = dialogs::add_url_window(owner, *rig.add_url, rig.settings);
        if (auto* done = std::get_if<dialogs::Done<harvel::app::AcceptedAddress>>(&step)) {
            std::printf("accepted %s\n", done->value.text.c_str());
            std::fflush(stdout);
            rig.add_url.reset();
            return dialogs::Done<std::monostate>{};
        }
        if (dialogs::kind_of(step) == dialogs::StepKind::closed) rig.add_url.reset();
        return dialogs::kind_of(step) == dialogs::StepKind::closed ? dialogs::DialogStep<>{dialogs::Closed{}}
                                                                     : dialogs::DialogStep<>{dialogs::Open{}};
    }
    if (rig.kind == "options") {
        if (!rig.options) {
            rig.settings.many_connections = rig.many;
            rig.options = harvel::app::options::open_options_state(rig.settings);
            if (rig.sub == "exception")
                rig.options->sub_window = harvel::app::options::ExceptionEdit{std::nullopt, "mirror.example.org", "1"};
            if (rig.sub == "login") rig.options->sub_window = harvel::app::options::new_login();
        }
        const std::uint64_t page = rig.options->page;
        const auto answer = options::options_window(owner, *rig.options);
        report_sub_window(rig);
        if (rig.options->page != page) {
            std::printf("page %llu\n", static_cast<unsigned long long>(rig.options->page));
            std::fflush(stdout);
        }
        if (std::holds_alternative<harvel::app::options::KeepOpen>(answer)) return dialogs::Open{};
        rig.options.reset();
        if (std::holds_alternative<harvel::app::options::CloseOptions>(answer)) return dialogs::Closed{};
        std::printf("applied\n");
        std::fflush(stdout);
        return dialogs::Done<std::monostate>{};
    }
    if (rig.kind == "question") {
        return dialogs::confirm_window(
            owner, {.question = harvel::i18n::format_named(
                        harvel::i18n::tr("Delete the queue \"{queue}\"? Its downloads stay in the list."),
                        {{"queue", "Main"}}),
                    .title = "Delete queue"});
    }
    if (rig.kind == "limit") {
        return dialogs::limit_notice_window(
            owner, {harvel::i18n::format_named(
                        harvel::i18n::tr("The download limit ({mb} MBytes every {hours} hours) has been reached."),
                        {{"mb", "500"}, {"hours", "24"}}),
                    harvel::i18n::format_named(
                        harvel::i18n::tr("Downloads stopped and will resume automatically at {time}."),
                        {{"time", "9:05 PM"}})});
    }
    if (rig.kind == "duplicate") {
        // The existing download's name is --text; the answer is printed as
        // "choice N".
        if (!rig.duplicate) {
            rig.duplicate = harvel::app::DuplicateQuestion{
                harvel::app::HeldLink{*harvel::engine::Url::parse("https://files.example.com/a.zip"), std::nullopt}, 7,
                rig.text};
        }
        auto step = dialogs::duplicate_window(owner, *rig.duplicate);
        if (auto* done = std::get_if<dialogs::Done<std::uint64_t>>(&step)) {
            std::printf("choice %llu\n", static_cast<unsigned long long>(done->value));
            std::fflush(stdout);
        }
        if (dialogs::kind_of(step) != dialogs::StepKind::open) rig.duplicate.reset();
        return plain(step);
    }
    if (rig.kind == "queue-pick") {
        // The two built-in queues and a third; the answer is printed as
        // "queue N start 0|1".
        if (!rig.queue_pick) {
            rig.queue_pick = harvel::app::QueuePick{
                {1, 2}, {"Main download queue", "Synchronization queue", "Night"}, 0, false};
        }
        auto step = dialogs::queue_pick_window(owner, *rig.queue_pick);
        if (auto* done = std::get_if<dialogs::Done<harvel::app::QueueChoice>>(&step)) {
            std::printf("queue %zu start %d\n", done->value.chosen, done->value.start_now ? 1 : 0);
            std::fflush(stdout);
        }
        if (dialogs::kind_of(step) != dialogs::StepKind::open) rig.queue_pick.reset();
        return plain(step);
    }
    if (rig.kind == "create-folder") {
        // The missing folder is --text; each new failure is printed as
        // "error TEXT".
        if (!rig.create_folder) rig.create_folder = harvel::app::CreateFolderDialog{rig.text, std::nullopt, nullptr};
        const auto before = rig.create_folder->error;
        auto step = dialogs::create_folder_window(owner, *rig.create_folder, rig.wake);
        if (rig.create_folder->error != before && rig.create_folder->error) {
            std::printf("error %s\n", rig.create_folder->error->c_str());
            std::fflush(stdout);
        }
        if (dialogs::kind_of(step) != dialogs::StepKind::open) rig.create_folder.reset();
        return step;
    }
    if (rig.kind == "category-edit") {
        // "Category properties" of the user's category Photos, its name
        // typed as --text; OK prints "accepted NAME|TYPES".
        if (!rig.category_editor) {
            harvel::model::set_custom_categories(std::vector<harvel::model::CustomCategory>{
                {1, "Photos", "jpg png", std::nullopt}});
            rig.category_editor = harvel::model::CategoryEditor{rig.text, "*.jpg, .PNG", "/srv/photos",
                                                                harvel::model::CategoryKind::Custom, 1, false};
        }
        const auto labels = harvel::model::category_names();
        auto step = dialogs::category_editor_window(owner, *rig.category_editor, labels);
        if (auto* done = std::get_if<dialogs::Done<harvel::model::AcceptedCategory>>(&step)) {
            std::printf("accepted %s|%s\n", done->value.name.c_str(), done->value.types.c_str());
            std::fflush(stdout);
        }
        if (dialogs::kind_of(step) != dialogs::StepKind::open) rig.category_editor.reset();
        return plain(step);
    }
    if (rig.kind == "cancel-waiting") {
        // --text is the count waiting; the answer is printed as "cancel yes|no".
        auto step = dialogs::cancel_waiting_window(owner, std::stoul(rig.text));
        if (auto* done = std::get_if<dialogs::Done<bool>>(&step)) {
            std::printf("cancel %s\n", done->value ? "yes" : "no");
            std::fflush(stdout);
        }
        return plain(step);
    }
    if (rig.kind == "shortcuts") return dialogs::shortcuts_window(owner);
    if (rig.kind == "feeds") {
        // The feeds window's shell with stand-ins of its two panels, which
        // name their page and ask for nothing.
        static dialogs::FeedsWindowState<int> state;
        const dialogs::DialogRequest request{.id = "rss",
                                             .title = "RSS feeds",
                                             .base_size = dialogs::feeds_size,
                                             .minimize_button = true,
                                             .on_top = std::nullopt,
                                             .take_focus = false,
                                             .fill = theme::active_palette().window};
        const auto stand_in = [](std::string_view page) {
            return [page](memory::WidgetUi& ui, memory::Point origin) -> std::optional<int> {
                memory::winui::label(ui, origin.x + 24, origin.y + 48, page, theme::active_palette().text);
                return std::nullopt;
            };
        };
        return dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            return dialogs::feeds_body(ui, dialogs::feeds_size.width, state, stand_in("the feeds panel"),
                                       stand_in("the rules panel"), origin);
        });
    }
    if (rig.kind == "time-picker") {
        // One picker in a small window; each new time is printed as
        // "time H:M:S" and the selected field as "field N".
        static harvel::model::TimeOfDay time{1, 59, 30};
        static harvel::model::scheduler::TimePickerState state;
        const dialogs::DialogRequest request{.id = "time-picker",
                                             .title = "Time picker",
                                             .base_size = {220, 70},
                                             .minimize_button = false,
                                             .on_top = std::nullopt,
                                             .take_focus = false,
                                             .fill = theme::active_palette().window};
        return dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            const harvel::model::TimeOfDay before = time;
            const std::uint8_t field = state.field;
            const widgets::MirrorScope mirror(origin.x, origin.x + 220);
            choice::winui::time_picker(ui, {origin.x + 20, origin.y + 20, origin.x + 120, origin.y + 41}, time, true,
                                       "start", state);
            if (time != before) std::printf("time %d:%d:%d\n", time[0], time[1], time[2]);
            if (state.field != field) std::printf("field %d\n", state.field);
            std::fflush(stdout);
            if (memory::ui_input::escape_pressed(ui.input())) return dialogs::DialogStep<>{dialogs::Closed{}};
            return dialogs::DialogStep<>{dialogs::Open{}};
        });
    }
    if (rig.kind == "queue-name") {
        // The scheduler's list with its two built-in queues; the name
        // starts as --text (the built-in name with blanks: it clashes).
        static std::string name = rig.text;
        static const std::vector<std::string> queues{"Main download queue", "Synchronization queue"};
        return dialogs::queue_name_window(owner, name, queues);
    }
    return dialogs::notice_window(owner, "notice", "Open", rig.text);
}

std::string_view id_of(const Rig& rig) {
    if (const auto id = dialogs::rig::completion_id(rig.kind)) return *id;
    if (const auto id = dialogs::rig::help_id(rig.kind)) return *id;
    if (rig.kind == dialogs::rig::schedule_kind) return "schedule";
    if (rig.kind == dialogs::rig::spinner_kind) return "video-spinner";
    if (rig.kind == dialogs::rig::playlist_kind) return "video-playlist";
    if (rig.kind == "add-url") return "add-url";
    if (rig.kind == "confirm-delete") return "confirm-delete";
    if (rig.kind == "find") return "find";
    if (rig.kind == "properties" || rig.kind == "properties-running") return "properties-7";
    if (rig.kind == "question") return "confirm-Delete queue";
    if (rig.kind == "limit") return "limit-notice";
    if (rig.kind == "duplicate") return "duplicate";
    if (rig.kind == "queue-pick") return "queue-pick";
    if (rig.kind == "cancel-waiting") return "cancel-waiting";
    if (rig.kind == "create-folder") return "create-folder";
    if (rig.kind == "category-edit") return "category-edit";
    if (rig.kind == "shortcuts") return "shortcuts";
    if (rig.kind == "options") return "options";
    if (rig.kind == "feeds") return "rss";
    if (rig.kind == "queue-name") return "queue-name";
    if (rig.kind == "time-picker") return "time-picker";
    return "notice";
}

int run(Rig& rig) {
    auto opened = dialogs::testing::open_rig_host("dialog_rig");
    if (!opened) return 1;
    dialogs::testing::RigHost& rig_host = *opened;
    host::WindowHost& window_host = *rig_host.host;
    text::TextEngine& engine = *rig_host.engine;
    const auto wake = window_host.wake_signal();
    harvel::app::clipboard::set_context(rig_host.wake);
    rig.wake = rig_host.wake;
    rig.settings.site_logins.push_back({"files.example.com", "ann", "secret"});
    if (rig.caption != 0) {
        theme::Theme captioned = theme::current();
        captioned.controls.caption = static_cast<std::uint8_t>(rig.caption);
        theme::publish(captioned);
    }

    double zoom = host::interface_scale(100);
    // The crash pane's 630 x 500 points need a taller window.
    if (!dialogs::testing::open_rig_main(rig_host, "dialog_rig", zoom, rig.kind == "crash-pane" ? 520 : 470)) return 1;

    Commands commands;
    std::thread([&commands, wake] {
        for (std::string line; std::getline(std::cin, line);) {
            {
                std::lock_guard lock(commands.mutex);
                commands.lines.push_back(line);
            }
            wake->request_frame();
        }
    }).detach();

    if (rig.kind == "turn-off") {
        // The App asks for a frame every 250 ms while the countdown runs.
        std::thread([wake] {
            for (;;) {
                std::this_thread::sleep_for(dialogs::turn_off_repaint);
                wake->request_frame();
            }
        }).detach();
    }

    dialogs::HostDialogs dialog_host(window_host, &engine);
    bool open = true;
    bool quit = false;
    int passes = 0;
    bool styled = false;
    auto ran = window_host.run({
        .logic = {},
        .update =
            [&](host::Ui& pass) {
                if (!styled) {
                    theme::apply_style();
                    styled = true;
                }
                memory::WidgetUi ui(pass, &engine);
                for (const std::string& line : commands.take()) {
                    if (line.starts_with("zoom ")) zoom = std::stod(line.substr(5));
                    if (line == "open") {
                        open = true;
                        passes = 0;
                    }
                    if (line == "quit") quit = true;
                }
                if (rig.kind == "qr") {
                    // The code alone, for a reader to decode from the screen.
                    dialogs::draw_qr_code(ui.painter(), {20, 20, 320, 320}, rig.text);
                    return;
                }
                if (rig.kind == "crash-pane") {
                    // The pane in a 630 x 500 corner of the 520-point window over a
                    // stand-in form: a frame with a row of squares per 60 points.
                    dialogs::crash_report_pane(ui, {0, 0, 630, 500}, [](memory::WidgetUi& form, memory::Point at) {
                        const widgets::Painter& painter = form.painter();
                        widgets::fill_rect(painter, {at.x, at.y, at.x + 620, at.y + 540}, 0xff3070c0, 0);
                        widgets::fill_rect(painter, {at.x + 2, at.y + 2, at.x + 618, at.y + 538}, 0xfff4f4f4, 0);
                        for (float y = 10; y < 530; y += 60)
                            for (float x = 10; x < 610; x += 60)
                                widgets::fill_rect(painter, {at.x + x, at.y + y, at.x + x + 40, at.y + y + 40},
                                                   0xff90b0e0, 0);
                    });
                    return;
                }
                if (!open) return;
                dialogs::DialogOwner owner{.host = dialog_host, .ui = ui, .zoom = zoom};
                dialogs::remember_owner_rect(owner);
                const dialogs::DialogStep<> step = show(rig, owner);
                if (passes < 3) {
                    host::NativeWindow* window = window_host.window(memory::root_id(id_of(rig)));
                    const bool visible = window && glfwGetWindowAttrib(window->glfw(), GLFW_VISIBLE);
                    std::printf("dialog pass %d %s\n", ++passes, visible ? "visible" : "hidden");
                    std::fflush(stdout);
                }
                if (dialogs::kind_of(step) != dialogs::StepKind::open) {
                    open = false;
                    std::printf("answer %s\n", dialogs::kind_of(step) == dialogs::StepKind::done ? "Done" : "Closed");
                    std::fflush(stdout);
                }
            },
        .close_asked = [&] { quit = true; },
        .keep_running = [&] { return !quit; },
        .after_draw = [&](host::WindowId id, int, int) { rig_host.settle(id); },
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "dialog_rig: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_rig notice|question|limit|duplicate|queue-pick|cancel-waiting|create-folder|category-edit|shortcuts|queue-name|feeds|time-picker|complete|group-done|turn-off|speed-settings|qr|add-url|options [--caption LOOK] [--clock 12|24] [--text TEXT]\n");
        return 2;
    }
    Rig rig{.kind = argv[1]};
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--count") == 0) rig.one = std::atoi(argv[i + 1]) == 1;
        if (std::strcmp(argv[i], "--caption") == 0) rig.caption = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--text") == 0) rig.text = argv[i + 1];
        if (std::strcmp(argv[i], "--sub") == 0) rig.sub = argv[i + 1];
        if (std::strcmp(argv[i], "--many") == 0) rig.many = true;
        if (std::strcmp(argv[i], "--clock") == 0) {
            harvel::platform::regional::set(
                {.custom = true, .order = harvel::platform::DateOrder::Ymd, .clock24 = std::strcmp(argv[i + 1], "24") == 0,
                 .week_start = 1});
        }
    }
    return run(rig);
}
