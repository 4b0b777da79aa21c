#pragma once
// The extraction queue: finished archives extracted one at a time, after
// their download, on request, or again with the password the user typed.
// It gathers a split archive's volumes into one job once every volume is
// complete, runs each job on the thread "extract" and turns its outcome
// into lines of volume 1's log and a notice for the window (where the
// files went, how many, what was left out; or why it failed), a password
// wait or the "7-Zip needed" notice. It lives in the App and is touched on the window thread only
// (the window-less mode runs it from its frames too); nothing of it is
// saved, so a new run starts it empty.

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/extract/extract_report.h"
#include "app/extract/extraction_job.h"
#include "app/wake/wake.h"
#include "model/records/item.h"
#include "model/settings/settings.h"

namespace harvel::app::extractq {

// One archive waiting for its turn, or running.
struct QueuedArchive {
    std::vector<std::uint64_t> items;  // the volumes' downloads, volume 1 first: its log gets every line
    ExtractJob job;
    bool manual = false;  // the Extract command asked for it
};

struct PasswordWait {
    QueuedArchive archive;
    std::string text;  // the password box's content
    bool wrong = false;
    bool focus_given = false;
};

// Starts the job's thread; the outcome then reaches the slot. The error
// says why no thread could start.
using JobStart = std::function<std::expected<void, std::string>(ExtractJob job, std::shared_ptr<ExtractJobSlot> slot,
                                                                std::shared_ptr<const std::atomic<bool>> cancel)>;

struct RunningArchive {
    QueuedArchive archive;
    std::shared_ptr<ExtractJobSlot> outcome;
    std::shared_ptr<std::atomic<bool>> cancel;
};

// What the window tells of an extraction that ended.
struct ExtractNotice {
    std::string title;
    std::string text;
    // A failure the user may mend: volume 1's download, whose archive the
    // notice offers to extract again.
    std::optional<std::uint64_t> retry{};
    // Volume 1's download: the archive the notice is about.
    std::uint64_t archive = 0;

    bool operator==(const ExtractNotice&) const = default;
};

struct ExtractQueue {
    std::deque<QueuedArchive> queue;  // in the order they run
    std::optional<RunningArchive> running;
    std::optional<PasswordWait> password_wait;
    std::optional<std::string> seven_zip_notice;  // the archive's name while "7-Zip needed" shows
    bool seven_zip_noticed = false;               // raised once already in this run
    // Volume 1's path of every archive queued, running or extracted in this
    // run: not queued again on its own.
    std::set<std::filesystem::path> handled;
    // Downloads whose rename runs: they are offered once it has ended.
    std::set<std::uint64_t> after_rename;
    // Downloads that ended while their "Download File Info" was still open:
    // offered once it has closed and kept them, never under it.
    std::set<std::uint64_t> after_file_info;
    // Told once each, oldest first, then taken by the App.
    std::deque<ExtractNotice> notices;
    // Volume 1 of each archive whose last extraction failed, with the
    // failure's sentence: its row's status says so until it is extracted
    // again.
    std::map<std::uint64_t, std::string> failed_rows;
    JobStart start;  // empty: `spawn_extraction_job` on the thread "extract"
};

// What a job is built from besides the download: the list, the settings,
// and the archive passwords of the grabber's packages (memory only).
struct QueueSources {
    const std::vector<model::Item>& items;
    const model::Settings& settings;
    const std::unordered_map<std::uint64_t, std::string>& package_passwords;
};

// A download whose file is in its final place: queued when its package,
// else `extract_auto`, says so.
void on_complete(ExtractQueue& queue, std::uint64_t id, const QueueSources& sources);
// The archive the download belongs to, once every volume is complete;
// `manual` lets an archive extracted earlier in the run go again. A
// password given replaces the package's, and answers the prompt when it
// waits for this archive. True when the archive is queued, now or before.
bool enqueue(ExtractQueue& queue, const model::Item& download, const QueueSources& sources, bool manual,
             std::optional<std::string> password = std::nullopt);
// Once a frame: the running job's outcome reported, then the next job
// started. True when either happened (the rows' logs changed).
bool poll(ExtractQueue& queue, std::vector<model::Item>& items, const WakeFunction& wake);
// The prompt's answer: a password sends the job to the front, none drops it.
void answer_password(ExtractQueue& queue, std::optional<std::string> password);
// Before the downloads stop or go: their running job is cancelled and
// their queued ones dropped; a password wait stays.
void forget_items(ExtractQueue& queue, std::span<const std::uint64_t> ids);
bool is_extracting(const ExtractQueue& queue, std::uint64_t id);
bool extraction_failed(const ExtractQueue& queue, std::uint64_t id);
// What the row's archive is going through in words: "Extracting..." while
// it runs, the last failure's sentence after it failed; none otherwise.
std::optional<std::string> extraction_state(const ExtractQueue& queue, std::uint64_t id);

// The archive's name as the log and the prompts show it: its path's last part.
std::string archive_name(const std::filesystem::path& archive);

// Per download, whether its id is one of `set` (in the downloads' order).
std::vector<bool> membership_flags(std::span<const std::uint64_t> downloads, std::span<const std::uint64_t> set);
// Per queued download, its file's path with the size the download keeps.
struct ExtractionRow {
    std::filesystem::path path;
    std::uint64_t size = 0;
};
std::vector<ExtractionRow> extraction_rows(std::span<const model::Item* const> downloads);

}  // namespace harvel::app::extractq
