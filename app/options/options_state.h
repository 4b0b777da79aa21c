#pragma once
// The Options window's state, owned by the App while the window is open:
// the working copy the pages edit, the copy taken at the opening (the
// merge on OK compares against it), the numbers being typed as texts, the
// page shown and the flags the App and the pages trade each frame.
// `finish_options` turns it into the settings OK hands back.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options/agent_reads.h"
#include "app/options/sub_windows.h"
#include "app/launch/answer_slot.h"
#include "app/options/table_view.h"
#include "app/wake/wake.h"
#include "engine/net/net_adapter.h"
#include "ipc/extension_seen.h"
#include "model/categories/category_edit.h"
#include "model/remote/remote_settings.h"
#include "model/settings/settings.h"

namespace harvel::remote {
class RemoteControl;
}

namespace harvel::app::options {

// The download-complete window's snooze, copied from the App each frame.
enum class Snooze : std::uint8_t { until_time, until_restart, none };

// Page values in tab order: the first row left to right, then the second.
inline constexpr std::uint64_t page_order[12] = {0, 1, 2, 3, 4, 11, 5, 6, 7, 8, 9, 10};
inline constexpr std::uint64_t page_count = 12;

// Where the outside extractors are, as the Archives page names them.
struct ArchiveTools {
    std::optional<std::filesystem::path> seven_zip;
    std::optional<std::filesystem::path> brennix;
    bool operator==(const ArchiveTools&) const = default;
};
// Looking for them reads the PATH's folders: an "asked" thread does it while
// the window opens, answering the one question there is.
using ArchiveToolsSlot = launch::SharedAnswerSlot<int, ArchiveTools>;
// The browsers the extension was seen in, read from the data folder's
// marker on an "asked" thread while the window opens.
using ExtensionSeenSlot = launch::SharedAnswerSlot<int, std::vector<ipc::SeenExtension>>;

struct OptionsState {
    model::Settings working;
    model::Settings base;
    Snooze snooze = Snooze::none;
    std::int64_t snoozed_until = 0;  // local seconds, with Snooze::until_time
    std::string connections_text;
    std::string limit_size_text;
    std::string minimum_size_text;
    std::string limit_hours_text;
    std::string remote_port_text;
    std::uint64_t page = 0;
    // A sub-window, the category editor or the restore question is open
    // above the window: the window's own keys and OK wait for it.
    bool child_open = false;
    bool hotkey_recording = false;
    // This copy keeps its data beside the program: it never starts with
    // the computer. Read once when the window opens.
    bool portable = false;
    bool hotkey_conflict = false;
    bool resume_request = false;
    // The one small window open above this one (its edits live here
    // between frames), the category editor and the restore question.
    std::optional<OptionsSubWindow> sub_window;
    std::optional<model::CategoryEditor> category_editor;
    bool restore_question = false;
    // The Save to page's selected category (an index into the category
    // keys) and its folder as typed.
    std::size_t category_selected = 0;
    std::string category_folder_text;
    std::filesystem::path downloads_folder;  // copied from the App each frame
    // The Downloads page's "Automatic" User-Agent and the registry's reads
    // of this frame.
    bool agent_automatic = true;
    AgentReads agent;
    // The Sites Logins page's table.
    TableView logins_view;
    // The cookie group's browser, an index into the cookie browsers kept
    // while the window is open (only `video_cookies` is stored), and
    // whether it is settled: guessed from the marker, or chosen by the
    // user, whose choice the marker's late answer never overrides.
    std::size_t cookie_browser = 0;
    bool cookie_browser_settled = false;
    ExtensionSeenSlot extension_seen_found = launch::AnswerSlot<int, std::vector<ipc::SeenExtension>>::make_empty();
    // The Accounts page's table.
    TableView accounts_view;
    // The Sounds page's list: its selected row and its first row in view.
    std::optional<std::uint64_t> sounds_selected;
    std::uint64_t sounds_top = 0;
    // The General page's browsers table.
    TableView browsers_view;
    // The Connection page: the limits the engine had learned when the
    // window opened, listed beside the user's exceptions, and the table.
    std::vector<std::pair<std::string, std::uint32_t>> learned_host_limits;
    TableView exceptions_view;
    // The network adapters as last listed, and when (the pages that show
    // them list again every 2 s).
    std::optional<std::vector<engine::NetAdapter>> adapters;
    std::chrono::steady_clock::time_point adapters_time{};
    // The running phone remote, when there is one (`with_remote`), and the
    // Remote page's table of its paired devices.
    std::shared_ptr<remote::RemoteControl> remote;
    TableView devices_view;
    // The remote configuration "Pair a device..." handed the server; none:
    // the server runs the one the window opened with.
    std::optional<model::RemoteSettings> remote_applied;
    // Wakes the window when a test started here has its answer.
    WakeFunction wake{nullptr};
    // A second "Options" command asks for the window to come forward.
    bool to_front = false;
    // 7-Zip and Brennix as found when the window opened, copied from the
    // slot once its answer is in (both unknown until then).
    ArchiveTools archive_tools;
    ArchiveToolsSlot archive_tools_found = launch::AnswerSlot<int, ArchiveTools>::make_empty();
};

// What a window opens over besides the settings, each read once when it
// opens: the default download folder (the General category's folder), the
// limits the engine has learned by then (never refreshed while it is
// open), whether this copy is portable, the window's wake, and the lines of
// the extension's marker when they were read already (none: they come
// later through the state's slot, and the cookie browser waits for them).
struct OptionsSources {
    std::filesystem::path downloads_folder{};
    std::vector<std::pair<std::string, std::uint32_t>> learned_host_limits{};
    bool portable = false;
    WakeFunction wake{nullptr};
    std::optional<std::vector<ipc::SeenExtension>> extension_seen{};
};

// The state of a window opened over `settings`, on page 0, every field
// the pages show filled in: the typed numbers in decimal, the connection
// count as the page may show it (1 for 0, at most 32, or 128 with many
// connections on), the General category's folder selected, the agent
// automatic when it is blank or the legacy text, the cookie browser
// guessed (`video_cookies` when listed, else the marker's first listed
// browser, else the first).
OptionsState open_options_state(const model::Settings& settings, OptionsSources sources = {});

// The working copy with the typed numbers read back, each with its
// fallback for a text that is no number.
model::Settings finish_options(const OptionsState& state);

// The place of `page` in the tab order; a page not in it counts as 0.
std::size_t page_index(std::uint64_t page);

}  // namespace harvel::app::options
