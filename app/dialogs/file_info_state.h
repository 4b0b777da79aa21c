#pragma once
// What "Download File Info" makes a new download from, and the rules that
// keep it consistent while the user edits it: the proposed destination and
// its background check (a taken name becomes the next free numbered one,
// and whether the folder exists), an edited address (the site-bound
// request details dropped when the site changes), a picked folder,
// category or file, and the file the download may replace. No window here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <atomic>
#include <memory>
#include <utility>

#include "app/launch/answer_slot.h"
#include "app/launch/folder_questions.h"
#include "app/tasks/link_probe_tasks.h"
#include "app/wake/wake.h"
#include "engine/http/headers.h"
#include "engine/request/link_resolver.h"
#include "engine/url.h"
#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/settings/settings.h"

namespace harvel::app {

// The destination asked about: the folder and the name, numbered until
// free when `rename` is set.
struct DestinationQuestion {
    std::filesystem::path folder;
    std::string name;
    bool rename = false;
    bool operator==(const DestinationQuestion& other) const;
};
struct DestinationAnswer {
    std::filesystem::path path;
    bool folder_exists = false;
    bool operator==(const DestinationAnswer&) const = default;
};
using DestinationSlot = launch::SharedAnswerSlot<DestinationQuestion, DestinationAnswer>;

// Runs on an "asked" thread: looks at the disk.
DestinationAnswer destination_job(const DestinationQuestion& question);

// The check of the proposed destination, keyed by the Save As text it was
// made for; a newer question gets a new slot, so a late answer is never read.
struct DestinationCheck {
    std::optional<DestinationQuestion> question;
    std::string key;
    DestinationSlot slot;

    // Nothing when the same question with the same key is kept.
    void ask(DestinationQuestion asked, std::string for_text, const WakeFunction& wake);
    // 2 without a question, an answer or when `save_as` is not the key;
    // else whether the folder exists (0 or 1). A renaming answer puts the
    // free path into `save_as` (and the key).
    int poll(std::string& save_as);
    void clear();
};

// What the server said so far: nothing yet, a failure's text, or the
// file's size when it gave one.
struct ProbeResult {
    enum class State : std::uint8_t { pending, failed, answered } state = State::pending;
    std::string error;
    std::optional<std::uint64_t> size;
    bool operator==(const ProbeResult&) const = default;
};

// A download the open window started early and then moved or dropped: once
// its transfer has ended its leftovers at `old_dest` are deleted (the
// finished file too when `complete`), and it starts again under its new
// path when `start` is set.
struct RestartAfterStop {
    std::uint64_t id = 0;
    std::filesystem::path old_dest;
    bool complete = false;
    bool start = false;
    bool remove = false;  // dropped: it leaves the list instead
};

// "Create folder": the missing folder, the last failure shown under the
// question, and the creation under way.
struct CreateFolderDialog {
    std::filesystem::path path;
    std::optional<std::string> error;
    launch::CreateFolderSlot creating;
};

// The check of the target folder after a start button: the question asked
// (by folder), the create-folder dialog while it is open, and the answer
// that waits for the check (0 start, 1 later; 2 while idle).
struct FolderCheck {
    std::optional<std::pair<std::filesystem::path, launch::TargetFolderSlot>> question;
    std::optional<CreateFolderDialog> dialog;
    bool not_writable = false;  // its notice is shown
    std::uint8_t pending = 2;

    void clear() {
        question.reset();
        dialog.reset();
        not_writable = false;
        pending = 2;
    }
};

struct FileInfoDialog {
    engine::Url url;
    std::string url_text;
    std::optional<engine::Login> login;
    ipc::IpcRequest request;
    engine::HeaderMap headers;
    std::string description;
    model::Category category;
    std::string save_as;
    std::filesystem::path default_folder;
    std::vector<model::CategoryFolder> category_dirs;
    std::vector<std::string> folder_history;
    bool remember_folder = true;
    bool direct = true;

    // The account that would take the address, and the label of the
    // "Download through {service}" line; none while no account takes it.
    std::shared_ptr<engine::LinkResolver> premium_account;
    std::optional<std::string> service_label;

    ProbeResult probe_result;
    std::shared_ptr<engine::LinkAnswer> probe_info;  // the answer the download goes on from
    std::shared_ptr<ResultSlot<DialogProbeOutcome>> probe_slot;

    DestinationCheck destination;
    launch::FolderSlot folder_slot = launch::new_folder_slot();  // is the Save As path a folder?
    FolderCheck folder_check;
    // Set by the native Save As dialog when the user agreed to replace.
    std::shared_ptr<std::atomic<bool>> replace_confirmed = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::filesystem::path> replace_path;
    WakeFunction wake{nullptr};

    std::uint64_t waiting = 0;
    bool address_invalid = false;
    bool focus_given = false;
    bool name_edited = false;
    bool category_list_open = false;
    bool history_open = false;
    bool new_category_requested = false;
    bool question_open = false;
    bool cancel_waiting = false;

    // The dialog of an offered address: its name from the address, its
    // category by that name, the category's folder; the check started.
    static FileInfoDialog create(engine::Url address, std::optional<engine::Login> login, ipc::IpcRequest request,
                                 engine::HeaderMap headers, const model::Settings& settings,
                                 const std::filesystem::path& downloads_folder, WakeFunction wake);

    // The folder joined with the name made safe, as the Save As text; the
    // check of that destination (numbering it when taken) starts.
    std::string set_destination(const std::filesystem::path& folder, std::string_view name);
    // After an edit of the address box; true when it names a new address
    // (the server must be asked again).
    bool set_address();
    void set_folder(const std::filesystem::path& folder);
    void set_category(const model::Category& key);
    void set_path_from_dialog(const std::filesystem::path& path, bool replace_confirmed);
    // Asks the server again in the background (a new slot: a late answer
    // of the last probe is never read).
    void restart_probe(const asio::any_io_executor& runtime, const engine::DownloadOptions& options);
    // Whether the request names the file: then the server is not asked,
    // the name stands and the download asks once it starts.
    bool request_names_file() const { return request.name && !request.name->empty(); }
    // The probe's record as answered without asking, with the size the
    // request brought.
    void answer_without_probe();
    // The probe's answer once it came: the name, category and folder follow
    // it unless the user chose the name.
    void take_probe_answer();
    // 0 or 1: whether the Save As folder exists, once known; else 2.
    int destination_ready();
    // `replace_path` while it is still the Save As path.
    std::optional<std::filesystem::path> replace_path_if_current() const;

    std::filesystem::path category_folder_of(const model::Category& key) const;
    std::string file_name_part() const;
};

}  // namespace harvel::app
