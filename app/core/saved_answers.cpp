// Answers that wait for the disk: an asker told "ok" must find its change
// in the list after any crash, so its answer leaves only once a save that
// holds the change has been flushed. They are told on the saver's thread,
// which never blocks on a reply slot. A change whose save failed is taken
// back first, on the window thread, as a database takes back a commit that
// failed: nothing answered with an error is in effect. An add whose
// .torrent could not be kept is taken back and refused so too.

#include <algorithm>
#include <memory>
#include <mutex>

#include "app/adds/add_answer.h"
#include "app/core/app.h"
#include "app/torrents/kept_torrent_writes.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_fields.h"

namespace harvel::app {
namespace {

std::string not_saved_text(const std::string& error) {
    const std::string text =
        i18n::format_named(i18n::tr("the download list could not be saved: {error}"), {{"error", error}});
    auto written = ipc::write_answer(ipc::error_answer(text, ipc::answer_code::not_saved));
    if (written) return std::move(*written);
    return *ipc::write_answer(ipc::error_answer(i18n::tr("the download list could not be saved"),
                                                ipc::answer_code::not_saved));
}

}  // namespace

void App::answer_once_saved(ipc::ReplySender reply, std::string text, std::optional<ChangeMark> change) {
    auto held = std::make_shared<ipc::ReplySender>(std::move(reply));
    // The .torrent files its rows need, written before the list.
    auto kept = change ? kept_writes_->of_rows(change->first_added, change->added_until) : KeptTorrentWrites::Writes{};
    auto change_held = std::make_shared<std::optional<ChangeMark>>(std::move(change));
    unsaved_answers_.push_back([held, text = std::move(text), change_held, kept = std::move(kept), writes = kept_writes_,
                                failed = failed_changes_, wake = wake_](const model::store::SaveOutcome& outcome) {
        const bool saved = outcome.kind != model::store::SaveOutcome::Kind::Failed;
        const auto unkept = saved && !kept.empty() ? writes->failure(kept) : std::nullopt;
        // false: the asker stopped waiting, which is no fault
        if (saved && !unkept) {
            held->send(text);
        } else if (!*change_held) {
            held->send(not_saved_text(outcome.error));
        } else {
            {
                std::lock_guard guard(failed->lock);
                failed->changes.push_back(
                    {held, unkept ? add_error(*unkept) : not_saved_text(outcome.error), std::move(**change_held)});
            }
            if (wake) wake();
        }
    });
    list_changed = true;
}

ChangeMark App::mark_change(const ipc::IpcRequest& request) const {
    ChangeMark mark;
    mark.first_added = mark.added_until = next_id;
    mark.automation_api = settings.automation_api;
    const auto named = [&](std::uint64_t id) {
        return std::find(request.ids.begin(), request.ids.end(), id) != request.ids.end();
    };
    if (request.action == "start" || request.action == "pause") {
        const bool start = request.action == "start";
        for (const model::Item& item : items) {
            if (named(item.id) && item.job.has_value() != start) (start ? mark.started : mark.paused).push_back(item.id);
        }
        return mark;
    }
    if ((request.action == "start_queue" || request.action == "stop_queue") && request.queue) {
        const auto found = std::ranges::find_if(queues, [&](const model::Queue& queue) { return queue.name == *request.queue; });
        if (found != queues.end()) mark.queue_ran = {static_cast<std::size_t>(found - queues.begin()), found->running};
        return mark;
    }
    if (request.action != "remove" && request.action != "delete") return mark;
    for (std::size_t at = 0; at < items.size(); ++at) {
        if (named(items[at].id) && !items[at].job) mark.removed.emplace_back(at, items[at]);
    }
    if (!mark.removed.empty()) mark.queues = queues;
    return mark;
}

void App::close_change(ChangeMark& mark) const { mark.added_until = next_id; }

void App::undo_failed_changes() {
    std::vector<FailedChange> changes;
    {
        std::lock_guard guard(failed_changes_->lock);
        changes = std::exchange(failed_changes_->changes, {});
    }
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) undo_change(change->mark);
    for (auto& change : changes) {
        if (change.reply) change.reply->send(std::move(change.text));
    }
}

void App::after_list_saved(std::vector<std::function<void()>> steps, ChangeMark undo) {
    unsaved_answers_.push_back([steps = std::move(steps), undo = std::move(undo), failed = failed_changes_,
                                wake = wake_](const model::store::SaveOutcome& outcome) {
        if (outcome.kind != model::store::SaveOutcome::Kind::Failed) {
            for (const auto& step : steps) step();
            return;
        }
        if (undo.removed.empty()) return;
        {
            std::lock_guard guard(failed->lock);
            failed->changes.push_back({nullptr, {}, undo});
        }
        if (wake) wake();
    });
    list_changed = true;
}

void App::undo_change(const ChangeMark& mark) {
    settings.automation_api = mark.automation_api;
    for (std::uint64_t id = mark.first_added; id < mark.added_until; ++id) {
        if (!find_item(id)) continue;
        if (is_running(id)) {
            stop_download(id);
            undone_rows_.push_back(id);
        } else {
            discard_download(id, false);
        }
    }
    for (const auto& [at, row] : mark.removed) {
        if (find_item(row.id)) continue;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(at, items.size())), row);
    }
    if (mark.queues) queues = *mark.queues;
    // What a start or a pause set going or stopped goes back as it was.
    for (const std::uint64_t id : mark.started) {
        if (is_running(id)) stop_download(id);
    }
    for (const std::uint64_t id : mark.paused) {
        if (!find_item(id)) continue;
        stopped_by_hand.erase(id);
        // One still stopping starts again once it has stopped.
        if (is_running(id)) {
            restart_list.push_back(id);
        } else {
            start_download(id, false);
        }
    }
    if (mark.queue_ran && mark.queue_ran->first < queues.size()) {
        const auto [at, ran] = *mark.queue_ran;
        if (queues[at].running != ran) {
            if (ran) {
                start_queue(at);
            } else {
                stop_queue(at);
            }
        }
    }
    index_.reset();
}

void App::remove_undone_rows() {
    std::erase_if(undone_rows_, [this](std::uint64_t id) {
        if (is_running(id)) return false;
        discard_download(id, false);
        return true;
    });
}

void App::save_for_answers() {
    if ((unsaved_answers_.empty() && !kept_writes_->due()) || answers_writing_->load()) return;
    auto answers = std::exchange(unsaved_answers_, {});
    answers_writing_->store(true);
    // Told after the answers: the woken loop finds the way free.
    auto writing = answers_writing_;
    auto then = [writing, wake = wake_](const model::store::SaveOutcome&) {
        writing->store(false);
        if (wake) wake();
    };
    std::vector<model::store::SaveDone> done = answers;
    done.push_back(then);
    auto handed = hand_list_to_saver(std::move(done));
    if (!handed) {
        answers_writing_->store(false);
        list_save_failed(handed.error().text);
        unsaved_answers_ = std::move(answers);
        answers_not_saved(handed.error().text);
    }
    list_changed = false;
    last_save_ = clock->now();
}

void App::answers_not_saved(const std::string& error) {
    const model::store::SaveOutcome failed{model::store::SaveOutcome::Kind::Failed, error};
    for (const auto& answer : std::exchange(unsaved_answers_, {})) answer(failed);
}

}  // namespace harvel::app
