/*
 * Turns completed downloads into extraction jobs and runs them one at a time, driven by a poll
 * that never blocks. A request gathers the download's volume set, checks that it is complete and
 * appends a job; `poll` later takes the running job's outcome from its slot, reports it and starts
 * the next. The `handled` set keeps an archive from being queued twice: queuing inserts its path,
 * a failure removes it so that it can be tried again, and a success leaves it in. A password
 * failure parks the job outside the queue, so other archives go on while the prompt waits.
 */
#include "app/extract/extract_queue.h"

#include <cerrno>
#include <algorithm>
#include <utility>

#include "app/extract/archive_name.h"
#include "app/extract/extract_report.h"
#include "app/moves/volume_sets.h"
#include "extract/volumes/volume_name.h"
#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::app::extractq {
namespace fs = std::filesystem;

namespace {

auto queue_log() { return logging::logger("harvel::extract"); }

// Returns a pointer into the vector, or null when the download has left the list; it must not be
// kept across a change of the list.
model::Item* queue_row(std::vector<model::Item>& items, std::uint64_t id) {
    const auto found = std::find_if(items.begin(), items.end(), [id](const model::Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

const model::Item* queue_row(const std::vector<model::Item>& items, std::uint64_t id) {
    const auto found = std::find_if(items.begin(), items.end(), [id](const model::Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

bool qualifies(const model::Item& download) {
    return download.status == model::Status::Complete && !download.torrent && !download.video && !download.gallery &&
           looks_like_archive(download.file_name);
}

bool same_package(const model::Item& a, const model::Item& b) {
    // Two downloads without a package belong together; one with and one without do not.
    if (!a.package || !b.package) return !a.package && !b.package;
    return a.package->id == b.package->id;
}

// The downloads of the download's set in volume order, repeated numbers
// dropped; a file that is no volume is a set of one.
std::vector<std::pair<std::uint32_t, const model::Item*>> set_of(const model::Item& download,
                                                                  const std::vector<model::Item>& items) {
    const auto volume = extract::parse_volume_name(download.file_name);
    // Numbered 1 so that a single-file archive passes `set_complete` like a volume 1.
    if (!volume) return {{1, &download}};
    std::vector<std::pair<std::uint32_t, const model::Item*>> found;
    for (const model::Item& other : items) {
        // Equal names in another folder or package are a different set and must not fill this
        // one's gaps.
        if (other.dest.parent_path() != download.dest.parent_path() || !same_package(other, download)) continue;
        if (const auto member = same_set_volume(volume->base, volume->style, other))
            found.emplace_back(member->first, &other);
    }
    // The stable sort keeps list order among equal numbers, so the earliest entry survives the
    // removal of repeats: 2, 1, 2 becomes 1, 2, 2 and then 1, 2.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                found.end());
    return found;
}

// Every volume complete and numbered 1, 2, 3... without a gap.
bool set_complete(const std::vector<std::pair<std::uint32_t, const model::Item*>>& set) {
    for (std::size_t i = 0; i < set.size(); ++i) {
        // Position i must hold volume i + 1: for volumes 1 and 3, position 1 expects 2, finds 3
        // and the set is refused.
        if (set[i].first != i + 1 || set[i].second->status != model::Status::Complete) return false;
    }
    return !set.empty();
}

// Expects at least one volume, volume 1 first: its path, address, referrer and package describe
// the whole job. A package's own delete choice takes the place of the general setting instead of
// being combined with it.
QueuedArchive build_job(const std::vector<const model::Item*>& volumes, const QueueSources& sources, bool manual) {
    const model::Item& first = *volumes.front();
    QueuedArchive archive;
    archive.manual = manual;
    for (const model::Item* volume : volumes) archive.items.push_back(volume->id);
    for (const ExtractionRow& row : extraction_rows(volumes)) archive.job.volumes.push_back(row.path);
    archive.job.archive = first.dest;
    archive.job.address = first.url.text();
    archive.job.referrer = first.referer;
    if (first.package) {
        const auto password = sources.package_passwords.find(first.package->id);
        if (password != sources.package_passwords.end()) archive.job.password = password->second;
        archive.job.delete_after = first.package->delete_after;
    } else {
        archive.job.delete_after = sources.settings.extract_delete;
    }
    archive.job.in_place = sources.settings.extract_in_place;
    const std::uint8_t into = sources.settings.extract_subfolder;
    // Only 1 and 2 are passed on; a stored value such as 7 becomes 0.
    archive.job.subfolder = into == 1 || into == 2 ? into : 0;
    return archive;
}

bool holds_any(const QueuedArchive& archive, std::span<const std::uint64_t> ids) {
    const auto flags = membership_flags(archive.items, ids);
    return std::find(flags.begin(), flags.end(), true) != flags.end();
}

// A failed job's consequences beyond its log line: a password asked for,
// or the notice that 7-Zip is missing.
void after_failure(ExtractQueue& queue, QueuedArchive archive, const extract::ExtractError& error) {
    const bool wrong = error.is<extract::ExtractError::WrongPassword>();
    if (wrong || error.is<extract::ExtractError::PasswordNeeded>()) {
        if (queue.password_wait) return;  // one waits already: this one keeps its line
        // Only a refused password is carried into the prompt's text; when none was given the box
        // starts empty. It is copied out before the archive is moved on the next line.
        std::string refused = wrong ? archive.job.password.value_or("") : std::string();
        queue.password_wait = PasswordWait{std::move(archive), std::move(refused), wrong, false};
    } else if (error.is<extract::ExtractError::NeedsSevenZip>()) {
        // An Extract command raises the notice each time, while automatic jobs raise it only if
        // none has been raised in this run.
        if (archive.manual || !queue.seven_zip_noticed) {
            queue.seven_zip_noticed = true;
            queue.seven_zip_notice = archive_name(archive.job.archive);
        }
    }
}

// A failure the user is told of by a window of its own (the password
// prompt, "7-Zip needed") or asked for (a stop) gets no notice besides.
bool told_elsewhere(const extract::ExtractError& error) {
    using E = extract::ExtractError;
    return error.is<E::PasswordNeeded>() || error.is<E::WrongPassword>() || error.is<E::NeedsSevenZip>() ||
           error.is<E::Cancelled>();
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    // The break goes before each line but the first, so "a" and "b" give "a\nb" with nothing
    // trailing.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

void report(ExtractQueue& queue, RunningArchive finished, ExtractJobOutcome outcome, std::vector<model::Item>& items) {
    const std::string name = archive_name(finished.archive.job.archive);
    const std::uint64_t first_id = finished.archive.items.front();
    // May be null, as the download can be removed while its archive is being extracted; the notice
    // is still made from the archive's name and the log lines are skipped.
    model::Item* first = queue_row(items, first_id);
    if (outcome.result) {
        queue.failed_rows.erase(first_id);
        std::vector<std::string> lines = success_lines(*outcome.result, outcome.trash);
        // The lines are joined for the notice before the loop below moves them into the log.
        queue.notices.push_back({i18n::tr("Archive extracted"), joined_lines(lines), std::nullopt, first_id});
        if (first) {
            for (std::string& line : lines) first->log_line(std::move(line));
        }
        return;
    }
    // Must happen before a retry: while the path stays in `handled`, `answer_password` would
    // discard the job and an automatic request would queue nothing.
    queue.handled.erase(finished.archive.job.archive);
    const extract::ExtractError& error = outcome.result.error();
    const std::string text = failure_text(name, error);
    if (first) first->log_line(text);
    // A stopped extraction is logged but does not mark the row as failed.
    if (!error.is<extract::ExtractError::Cancelled>()) queue.failed_rows.insert_or_assign(first_id, text);
    if (!told_elsewhere(error)) queue.notices.push_back({i18n::tr("Extraction failed"), text, first_id, first_id});
    // Comes last because it takes the archive away, possibly into the password wait.
    after_failure(queue, std::move(finished.archive), error);
}

// Needs a non-empty queue and no running job; `poll` makes sure of both.
void start_next(ExtractQueue& queue, std::vector<model::Item>& items, const WakeFunction& wake) {
    QueuedArchive next = std::move(queue.queue.front());
    queue.queue.pop_front();
    if (model::Item* first = queue_row(items, next.items.front()))
        first->log_line(i18n::tr("Extracting the archive..."));
    RunningArchive running{std::move(next), ExtractJobSlot::make_empty(), std::make_shared<std::atomic<bool>>(false)};
    const auto started = queue.start ? queue.start(running.archive.job, running.outcome, running.cancel)
                                     : spawn_extraction_job(running.archive.job, running.outcome, running.cancel, wake);
    if (!started) {
        queue_log()->warn("extract: no thread to run it on: {}", started.error());
        // The slot is filled by hand so that the next `poll` reports this like any other failure.
        // Left empty, it would keep `poll` returning early and no later archive would start.
        running.outcome->fill({std::unexpected(extract::ExtractError::io(EAGAIN)), TrashOutcome::NotAsked});
    }
    queue.running = std::move(running);
}

}  // namespace

std::string archive_name(const fs::path& archive) { return archive.filename().string(); }

void on_complete(ExtractQueue& queue, std::uint64_t id, const QueueSources& sources) {
    const model::Item* download = queue_row(sources.items, id);
    if (!download) return;
    // The package's choice wins outright: with `extract_auto` on, a download whose package has
    // extraction off is not queued.
    const bool wanted = download->package ? download->package->extract : sources.settings.extract_auto;
    if (wanted) enqueue(queue, *download, sources, false);
}

bool enqueue(ExtractQueue& queue, const model::Item& download, const QueueSources& sources, bool manual,
             std::optional<std::string> password) {
    if (!qualifies(download)) return false;
    const auto set = set_of(download, sources.items);
    if (!set_complete(set)) return false;
    const fs::path& archive = set.front().second->dest;
    const auto queued = [&](const QueuedArchive& job) { return job.job.archive == archive; };
    // The password typed elsewhere makes the open prompt for this archive pointless, so the prompt
    // is withdrawn.
    if (password && queue.password_wait && queued(queue.password_wait->archive)) queue.password_wait.reset();
    const auto waiting = std::find_if(queue.queue.begin(), queue.queue.end(), queued);
    // An archive still waiting gets no second job, only the new password if there is one. When two
    // volumes finish together, both calls may find the set complete, and the second ends here.
    if (waiting != queue.queue.end()) {
        if (password) waiting->job.password = std::move(password);
        return true;
    }
    const bool running = queue.running && queued(queue.running->archive);
    // Forgetting the path lets an archive already extracted in this run go again. A running one
    // keeps its entry, so the insertion below fails and it is not started twice.
    if (manual && !running) queue.handled.erase(archive);
    if (!queue.handled.insert(archive).second) return true;
    std::vector<const model::Item*> volumes;
    for (const auto& member : set) volumes.push_back(member.second);
    queue.failed_rows.erase(volumes.front()->id);
    QueuedArchive job = build_job(volumes, sources, manual);
    // Set after `build_job` so that it overrides the password found for the package.
    if (password) job.job.password = std::move(password);
    queue.queue.push_back(std::move(job));
    return true;
}

bool poll(ExtractQueue& queue, std::vector<model::Item>& items, const WakeFunction& wake) {
    bool changed = false;
    if (queue.running) {
        auto outcome = queue.running->outcome->take();
        // No outcome yet means the job is still running, and nothing else may start beside it.
        if (!outcome) return false;
        RunningArchive finished = std::move(*queue.running);
        // The running place is emptied before reporting, so the next archive can start within this
        // same call.
        queue.running.reset();
        report(queue, std::move(finished), std::move(*outcome), items);
        changed = true;
    }
    if (!queue.queue.empty()) {
        start_next(queue, items, wake);
        changed = true;
    }
    return changed;
}

void answer_password(ExtractQueue& queue, std::optional<std::string> password) {
    if (!queue.password_wait) return;
    PasswordWait wait = std::move(*queue.password_wait);
    // The wait is cleared whatever the answer. Without a password the job is gone, but the row
    // keeps its failure text.
    queue.password_wait.reset();
    if (!password) return;
    wait.archive.job.password = std::move(password);
    queue.failed_rows.erase(wait.archive.items.front());
    // The failure removed this path from `handled`, so the insertion succeeds unless the archive
    // was queued anew while the prompt was open; the answered job is then dropped.
    if (!queue.handled.insert(wait.archive.job.archive).second) return;  // queued again meanwhile
    queue.queue.push_front(std::move(wait.archive));
}

void forget_items(ExtractQueue& queue, std::span<const std::uint64_t> ids) {
    // This only asks the job to stop: `running` stays filled until `poll` takes its outcome. One
    // matching volume is enough to stop or drop the whole archive.
    if (queue.running && holds_any(queue.running->archive, ids)) queue.running->cancel->store(true);
    std::erase_if(queue.queue, [&](const QueuedArchive& archive) { return holds_any(archive, ids); });
    for (const std::uint64_t id : ids) queue.failed_rows.erase(id);
}

bool extraction_failed(const ExtractQueue& queue, std::uint64_t id) { return queue.failed_rows.contains(id); }

std::optional<std::string> extraction_state(const ExtractQueue& queue, std::uint64_t id) {
    // Checked first, and true for every volume of the running archive; failures are stored under
    // volume 1 alone, so the other rows show no failure text.
    if (is_extracting(queue, id)) return i18n::tr("Extracting...");
    const auto failed = queue.failed_rows.find(id);
    if (failed == queue.failed_rows.end()) return std::nullopt;
    return failed->second;
}

bool is_extracting(const ExtractQueue& queue, std::uint64_t id) {
    if (!queue.running) return false;
    const auto& items = queue.running->archive.items;
    return std::find(items.begin(), items.end(), id) != items.end();
}

std::vector<bool> membership_flags(std::span<const std::uint64_t> downloads, std::span<const std::uint64_t> set) {
    std::vector<bool> flags;
    flags.reserve(downloads.size());
    for (std::uint64_t id : downloads) flags.push_back(std::find(set.begin(), set.end(), id) != set.end());
    return flags;
}

// The size falls back to the bytes downloaded when the total is unknown: no size with 500 bytes
// downloaded gives 500.
std::vector<ExtractionRow> extraction_rows(std::span<const model::Item* const> downloads) {
    std::vector<ExtractionRow> rows;
    rows.reserve(downloads.size());
    for (const model::Item* download : downloads)
        rows.push_back({download->dest, download->size.value_or(download->downloaded)});
    return rows;
}

}  // namespace harvel::app::extractq
