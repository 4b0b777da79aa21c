#pragma once
// The video dialog's state: the page address and the look-up it ran, what
// the look-up found (the qualities, the subtitle languages) or the playlist
// page shown instead, and what the user chose: the quality, the folder and
// file name, the subtitles and chapters. Window thread only; the look-up,
// the tools' search and the installs run elsewhere and are only polled.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/file_info_state.h"
#include "app/media/lookup/lookup_thread.h"
#include "app/media/playlist/playlist_dialog.h"
#include "app/media/texts/subtitle_rows.h"
#include "app/tasks/result_slot.h"
#include "app/tasks/tool_install_jobs.h"
#include "ipc/request.h"
#include "model/records/subs.h"
#include "tools/installed.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/choices.h"
#include "tools/video/video_details.h"

namespace harvel::app::media {

// Where the tools are and which yt-dlp and ffmpeg run; without a tools
// folder neither is found.
struct ToolsCache {
    std::optional<std::filesystem::path> folder;
    std::optional<tools::Installed> ytdlp;
    std::optional<tools::Installed> ffmpeg;
};

// Looks on the disk: never on the window thread.
ToolsCache find_tools();

// The one rule the video dialog and the browser's video panel follow, as
// the rows do: whichever yt-dlp the search found counts, the system's too.
inline bool ytdlp_usable(const ToolsCache& tools) { return tools.folder && tools.ytdlp; }

enum class VideoTool { none, ytdlp, ffmpeg };
enum class PageOutcome { none, download, cancel };
enum class Deferred { none, later, now };

struct FoundPage {
    tools::VideoDetails video;
    std::vector<tools::QualityChoice> choices;
};

struct LookupContext {
    std::filesystem::path ytdlp;
    tools::PageContext page;
};

// An install's answer: the program, or the failure's sentence.
using InstallSlot = ResultSlot<ToolInstallAnswer>;

struct VideoDialog {
    ipc::IpcRequest request;
    std::string request_address;
    std::string address;
    std::string looked_up;
    std::shared_ptr<LookupSlot> lookup;
    std::optional<LookupContext> lookup_context;
    std::optional<tools::DeclaredVideo> declared_video;
    std::optional<FoundPage> found;
    std::optional<PlaylistDialog> playlist;
    std::size_t choice = 0;
    std::string file_name;
    std::string folder;
    std::string video_folder;
    std::optional<std::string> audio_folder;
    bool last_audio = false;
    SubtitleTracks languages;
    std::size_t subtitle = 0;
    model::Subs subs;
    bool embed_subs = false;
    bool embed_chapters = true;
    std::optional<std::string> error;
    // Absent until the search off the window thread answers.
    std::optional<ToolsCache> tools;
    std::shared_ptr<ResultSlot<ToolsCache>> tools_search;
    VideoTool install = VideoTool::none;
    std::shared_ptr<InstallSlot> install_slot;
    // The Helpers window was opened from here: its closing finds the tools again.
    bool helpers_opened = false;
    std::optional<std::uint64_t> clipboard_ticket;
    bool focused = false;
    bool look_up_pending = false;
    Deferred deferred = Deferred::none;
    std::optional<bool> start_now;
    // The target folder's check after Download.
    FolderCheck folder_check;
    // Counts the looked-up videos applied: the formats table starts afresh for each.
    std::uint64_t applied = 0;
    // A choice made by its label is scrolled into the table's view.
    bool reveal_choice = false;
    // A label asked for before the tools were known, whose choice may come with them.
    std::optional<std::string> pending_choice;

    static VideoDialog blank(const std::filesystem::path& folder);
    // The user's opening: the clipboard is read for an empty address box.
    static VideoDialog make_new(const std::filesystem::path& folder);
    // An address that came with a request: looked up as soon as it can be.
    static VideoDialog for_page(const std::filesystem::path& folder, std::string_view address, ipc::IpcRequest request);
    VideoDialog& with_subs(const model::Subs& saved);
    VideoDialog& with_audio_folder(const std::optional<std::filesystem::path>& music);

    // The request's cookies, referrer and user agent go only with its own page.
    ipc::IpcRequest lookup_request() const;
    bool ffmpeg_found() const { return tools && tools->folder && tools->ffmpeg; }
    bool ytdlp_found() const { return tools && ytdlp_usable(*tools); }

    // The looked-up video made the dialog's choices (the tools known).
    void apply_lookup(tools::VideoDetails video);
    // Unknown without a result or with a choice out of range.
    std::optional<bool> choice_is_audio() const;
    void choice_changed();
    // An unchanged folder follows a switch between sound and picture.
    void follow_audio_folder();
    // Without a match the text waits for the choices the tools found bring.
    void select_choice_by_text(std::string_view text);
    // A found video applied again: the choices follow the tools found now.
    void reapply_found();
    // Takes the clipboard's text once: an http(s) address fills an empty box.
    void take_clipboard_text(std::optional<std::string> text);
};

// Whether a trimmed address is one the dialog looks up.
bool is_lookup_address(std::string_view address);

}  // namespace harvel::app::media
