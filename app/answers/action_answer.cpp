/*
 * Carries out one named action from a request and reports the outcome. The name is looked up among
 * the id actions first, then the two queue actions, and anything else gets an error answer. Id
 * actions go through the request's ids one by one, and a skipped id doesn't stop the rest, so one
 * answer can hold both done and skipped ids.
 */
#include "app/answers/action_answer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "app/core/app.h"
#include "app/core/start_over.h"

namespace harvel::app {
namespace {

enum class IdAction : std::uint8_t { Pause, Start, Remove, Delete, Progress, Extract };

// The words a request may use, matched exactly and by case. The array's size is written out, so a
// new action needs that number raised as well as a case in act_on.
constexpr std::array<std::pair<std::string_view, IdAction>, 6> id_actions{{
    {"pause", IdAction::Pause},
    {"start", IdAction::Start},
    {"remove", IdAction::Remove},
    {"delete", IdAction::Delete},
    {"progress", IdAction::Progress},
    {"extract", IdAction::Extract},
}};

std::optional<IdAction> id_action_named(std::string_view name) {
    for (const auto& [text, action] : id_actions) {
        if (text == name) return action;
    }
    return std::nullopt;
}

bool startable(const model::Item& item) {
    switch (item.status) {
    case model::Status::Queued:
    case model::Status::Stopped:
    case model::Status::Error:
        return true;
    // A finished row may be started again only if it has a gallery.
    case model::Status::Complete:
        return item.gallery.has_value();
    case model::Status::Downloading:
        return false;
    }
    return false;
}

// None when done, else the reason it was skipped. A password goes with
// "extract" only.
std::optional<std::string_view> act_on(App& app, IdAction action, std::uint64_t id,
                                       const std::optional<std::string>& password) {
    // Looked up afresh for each id, as removing a row can shift the others in the vector and leave
    // an older pointer dangling.
    const model::Item* item = app.find_item(id);
    if (!item) return ipc::skip_reason::no_such_download;
    const bool running = item->job.has_value();
    switch (action) {
    case IdAction::Pause:
        // A row without a job may still be extracting; pausing then takes it out of the extract
        // queue instead.
        if (!running && extractq::is_extracting(app.extract_queue, id)) {
            extractq::forget_items(app.extract_queue, std::span(&id, 1));
            return std::nullopt;
        }
        if (!running) return ipc::skip_reason::not_running;
        // As the window's Stop: a running queue must not start it again.
        pause_by_hand(app, id);
        return std::nullopt;
    case IdAction::Start:
        if (running) return ipc::skip_reason::already_running;
        if (!startable(*item)) return ipc::skip_reason::complete;
        app.start_download(id, false);
        return std::nullopt;
    case IdAction::Remove:
    case IdAction::Delete:
        // Both refuse a row that still has a job; the flag passed below is the only difference
        // between them.
        if (running) return ipc::skip_reason::running;
        app.remove_download(id, action == IdAction::Delete);
        return std::nullopt;
    case IdAction::Progress:
        // A finished download has no progress window to show.
        if (item->status == model::Status::Complete) return ipc::skip_reason::complete;
        app.open_progress_window(id);
        return std::nullopt;
    case IdAction::Extract:
        // As the list's Extract command, with the password the prompt would take.
        if (extractq::is_extracting(app.extract_queue, id)) return ipc::skip_reason::extracting;
        if (!app.extract_row(id, password)) return ipc::skip_reason::not_an_archive;
        return std::nullopt;
    }
    return std::nullopt;
}

ipc::ActAnswer act_on_ids(App& app, IdAction action, const ipc::IpcRequest& request) {
    const std::vector<std::uint64_t>& ids = request.ids;
    ipc::ActAnswer answer;
    // An id given twice is acted on and reported once.
    std::set<std::uint64_t> seen;
    for (const std::uint64_t id : ids) {
        // For ids 7, 7, 9, where 7 can be acted on and 9 is not in the list, done holds 7 once and
        // skipped holds 9 with its reason.
        if (!seen.insert(id).second) continue;
        if (const auto why = act_on(app, action, id, request.password)) {
            answer.skipped.push_back({id, std::string(*why)});
        } else {
            answer.done.push_back(id);
        }
    }
    return answer;
}

std::variant<ipc::ActAnswer, ipc::ErrorAnswer> act_on_queue(App& app, bool start, const ipc::IpcRequest& request) {
    // A request without a queue name is treated like a name that matches nothing. If two queues
    // share a name, the first is taken.
    const auto found = !request.queue ? app.queues.end()
                                      : std::find_if(app.queues.begin(), app.queues.end(),
                                                     [&](const model::Queue& queue) { return queue.name == *request.queue; });
    if (found == app.queues.end()) {
        return ipc::error_answer(ipc::answer_text::no_such_queue, ipc::answer_code::unknown_queue);
    }
    const auto index = static_cast<std::size_t>(found - app.queues.begin());
    if (start) {
        app.start_queue(index);
    } else {
        app.stop_queue(index);
    }
    app.list_changed = true;
    // Empty, as no ids were involved; not being an ErrorAnswer is what marks success.
    return ipc::ActAnswer{};
}

}  // namespace

std::variant<ipc::ActAnswer, ipc::ErrorAnswer> action_answer(App& app, const ipc::IpcRequest& request) {
    const std::string& name = *request.action;
    if (const auto action = id_action_named(name)) return act_on_ids(app, *action, request);
    if (name == "start_queue" || name == "stop_queue") return act_on_queue(app, name == "start_queue", request);
    return ipc::error_answer(ipc::unknown_action_text(name));
}

}  // namespace harvel::app
