/*
 * Keeps the dialog's address, category and Save As text in step with two background answers, the
 * destination check and the server probe. create proposes a destination from the address, and
 * take_probe_answer replaces it with the server's name unless `name_edited` is set. Both answers
 * arrive in slots that are polled, never waited for. The destination's answer counts only while
 * `save_as` equals the key it was asked under, so code that changes the text must ask again or let
 * destination_ready do so.
 */
#include "app/dialogs/file_info_state.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <system_error>

#include "engine/http/retry_rules.h"
#include "engine/naming/destination.h"
#include "engine/naming/file_name.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/rows/typed_address.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// A trailing separator leaves an empty last element; components decide.
fs::path without_trailing_separator(const fs::path& path) {
    // "/data/" becomes "/data", while "/" has no relative part and stays as it is.
    return !path.has_filename() && path.has_relative_path() ? path.parent_path() : path;
}

// Compares the effective port, so port 80 written out for http equals none given; http and https
// on one host still differ.
bool same_origin(const engine::Url& a, const engine::Url& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port_or_default() == b.port_or_default();
}

}  // namespace

bool DestinationQuestion::operator==(const DestinationQuestion& other) const {
    return rename == other.rename && name == other.name &&
           without_trailing_separator(folder) == without_trailing_separator(other.folder);
}

DestinationAnswer destination_job(const DestinationQuestion& question) {
    std::error_code error;
    // With the error_code form a folder that can't be examined counts as missing instead of
    // throwing on the background thread.
    const bool exists = fs::is_directory(question.folder, error);
    const fs::path path = question.rename ? engine::free_destination(question.folder, question.name)
                                          : question.folder / question.name;
    return {path, exists};
}

void DestinationCheck::ask(DestinationQuestion asked, std::string for_text, const WakeFunction& wake) {
    // Lets callers repeat a question without restarting the check that is already under way.
    if (question && *question == asked && key == for_text) return;
    slot = DestinationSlot::element_type::make_empty();
    question = std::move(asked);
    key = std::move(for_text);
    launch::ask(slot, *question, launch::forever, launch::AnswerClock::duration::zero(), wake, destination_job);
}

int DestinationCheck::poll(std::string& save_as) {
    if (!question || !slot || key != save_as) return 2;
    const auto answer = slot->peek(*question);
    if (!answer) return 2;
    if (question->rename) {
        // The key moves with the text: if "/d/a.zip" is taken, both become the free path, and the
        // next poll still matches. The question keeps the original name, under which the slot is
        // read.
        save_as = answer->path.string();
        key = save_as;
    }
    return answer->folder_exists ? 1 : 0;
}

void DestinationCheck::clear() {
    question.reset();
    key.clear();
    slot.reset();
}

FileInfoDialog FileInfoDialog::create(engine::Url address, std::optional<engine::Login> login,
                                      ipc::IpcRequest request, engine::HeaderMap headers,
                                      const model::Settings& settings, const fs::path& downloads_folder,
                                      WakeFunction wake) {
    FileInfoDialog dialog;
    // Shown without its password, which the login holds.
    dialog.url_text = address.without_password().text();
    // Must come before `address` is moved away. A login passed in wins over one in the address, an
    // empty password counts as none, and a missing user becomes an empty one.
    if (!login && address.password() && !address.password()->empty()) {
        login = engine::Login{address.user().value_or(std::string()), *address.password()};
    }
    dialog.url = std::move(address);
    dialog.login = std::move(login);
    // Through the account wherever one serves the host, the browser's
    // hand-overs too: the user unticks it to go to the host itself.
    dialog.direct = false;
    dialog.request = std::move(request);
    dialog.headers = std::move(headers);
    dialog.default_folder = downloads_folder;
    dialog.category_dirs = settings.category_dirs;
    dialog.folder_history = settings.folder_history;
    dialog.remember_folder = settings.change_folder_on_last;
    dialog.wake = std::move(wake);
    // A non-empty name in the request wins; otherwise the address supplies one.
    const std::string name = dialog.request.name && !dialog.request.name->empty()
                                 ? *dialog.request.name
                                 : engine::choose_file_name_for_url(dialog.url.text(), std::nullopt);
    dialog.category = model::category_for_file_name(name);
    // Needs `default_folder`, `category_dirs` and `wake` filled in above: the folder comes from
    // the first two, and the check started here uses the third.
    dialog.save_as = dialog.set_destination(dialog.category_folder_of(dialog.category), name);
    return dialog;
}

fs::path FileInfoDialog::category_folder_of(const model::Category& key) const {
    return model::category_folder(key, default_folder, category_dirs);
}

std::string FileInfoDialog::file_name_part() const { return model::absolute_folder(save_as).filename().string(); }

std::string FileInfoDialog::set_destination(const fs::path& folder, std::string_view name) {
    const fs::path path = engine::destination_in(folder, name);
    std::string text = path.string();
    // Asks about the joined path, whose name may differ from the one passed in. The caller has to
    // store the returned text in `save_as`, or poll finds another key and returns 2.
    destination.ask({path.parent_path(), path.filename().string(), true}, text, wake);
    return text;
}

bool FileInfoDialog::set_address() {
    auto parsed = model::parse_address(url_text);
    if (!parsed || !engine::is_supported_url(*parsed)) {
        // Everything else stays as it was, so the old address and its probe remain in use until
        // the text parses again.
        address_invalid = true;
        return false;
    }
    address_invalid = false;
    // The box shows the address without its password, so that form is compared; otherwise an
    // untouched address would look new.
    if (parsed->text() == url.without_password().text()) return false;
    if (!name_edited) {
        const std::string name = engine::choose_file_name_for_url(parsed->text(), std::nullopt);
        category = model::category_for_file_name(name);
        save_as = set_destination(category_folder_of(category), name);
    }
    // Cookies and the page the link came from belong to the old site.
    if (!same_origin(*parsed, url)) {
        headers.erase("Cookie");
        headers.erase("Referer");
        request.referer.reset();
        request.page_url.reset();
        request.origin.reset();
        request.cookies.reset();
        request.cookie_jar.clear();
    }
    headers.erase("Content-Type");
    // What the browser knew of the old address does not hold for the new one.
    request.final_url.reset();
    request.size.reset();
    request.mime.reset();
    // Without a name request_names_file turns false, so the next restart_file_info_probe really
    // asks the server.
    request.name.reset();
    request.post.reset();
    request.post_type.reset();
    url = std::move(*parsed);
    return true;
}

void FileInfoDialog::set_folder(const fs::path& folder) {
    save_as = set_destination(folder, file_name_part());
    // Covers the folder too: a later probe answer or address edit would otherwise move the file
    // back to its category's folder.
    name_edited = true;
}

void FileInfoDialog::set_category(const model::Category& key) {
    category = key;
    save_as = set_destination(category_folder_of(key), file_name_part());
}

void FileInfoDialog::set_path_from_dialog(const fs::path& path, bool replace_confirmed) {
    save_as = path.string();
    name_edited = true;
    // Drops the numbering check, so destination_ready asks again without renaming and the picked
    // name stands even if it exists.
    destination.clear();
    // Stored in absolute form because replace_path_if_current compares that form; a pick without
    // consent withdraws an earlier one.
    replace_path = replace_confirmed ? std::optional<fs::path>(model::absolute_folder(save_as)) : std::nullopt;
}

void FileInfoDialog::restart_probe(const asio::any_io_executor& runtime, const engine::DownloadOptions& options) {
    probe_slot = ResultSlot<DialogProbeOutcome>::make_empty();
    // Back to pending, which blocks the early start and lets take_probe_answer read the new slot.
    probe_result = {};
    probe_info.reset();
    engine::DownloadRequest asked{url, engine::Destination{engine::Destination::Folder{default_folder}}, headers};
    asio::co_spawn(runtime, dialog_probe_task(std::move(asked), options, probe_slot, wake), asio::detached);
}

void FileInfoDialog::answer_without_probe() {
    // Drops a probe still running, so its answer can't replace the name. With `probe_info` empty
    // there is no open answer to hand to the download.
    probe_slot.reset();
    probe_info.reset();
    probe_result = {ProbeResult::State::answered, {}, request.size};
}

void FileInfoDialog::take_probe_answer() {
    if (probe_result.state != ProbeResult::State::pending || !probe_slot) return;
    auto outcome = probe_slot->take();
    if (!outcome) return;
    // Two layers: an empty outer value means no answer yet, an inner error means the probe failed.
    // On failure the proposed name and folder stay.
    if (!*outcome) {
        probe_result = {ProbeResult::State::failed, std::move(outcome->error()), std::nullopt};
        return;
    }
    probe_info = std::move(**outcome);
    if (!name_edited) {
        category = model::category_for_file_name(probe_info->file_name);
        save_as = set_destination(category_folder_of(category), probe_info->file_name);
    }
    // Leaving the pending state makes later calls return at the top, so an answer is applied once.
    probe_result = {ProbeResult::State::answered, {}, probe_info->size};
}

int FileInfoDialog::destination_ready() {
    if (const int known = destination.poll(save_as); known != 2) return known;
    // The check for this very text is still running; asking again with rename off would replace
    // it.
    if (destination.question && destination.key == save_as) return 2;
    const fs::path path = model::absolute_folder(save_as);
    if (!path.has_parent_path() || !path.has_filename()) return 2;
    // Reached when the text was typed or picked: the name is kept as given and only the folder is
    // looked up.
    destination.ask({path.parent_path(), path.filename().string(), false}, save_as, wake);
    return destination.poll(save_as);
}

std::optional<fs::path> FileInfoDialog::replace_path_if_current() const {
    // Consent holds for one path: editing Save As to another name suspends it, and returning to
    // the agreed path restores it.
    if (!replace_path || *replace_path != model::absolute_folder(save_as)) return std::nullopt;
    return replace_path;
}

}  // namespace harvel::app
