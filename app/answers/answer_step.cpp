#include "app/answers/answer_step.h"

#include <utility>

#include "app/answers/action_answer.h"
#include "app/answers/list_answer.h"
#include "ipc/answers/answer_fields.h"
#include "ipc/connection.h"
#include "logging/logger.h"
#include "model/categories/category.h"
#include "model/categories/category_folders.h"

namespace harvel::app {
namespace {

constexpr std::string_view list_query = "list";

template <class Answer>
std::string text_of(const Answer& answer) {
    auto text = ipc::write_answer(answer);
    if (text) return std::move(*text);
    // Only a text that is not UTF-8 gets here, and every text is checked
    // before it is put in; this keeps the asker from waiting for nothing.
    logging::logger("harvel::app")->warn("answers: an answer could not be written: {}", text.error());
    return *ipc::write_answer(ipc::error_answer("the answer could not be written"));
}

template <class... Answers>
std::string text_of(const std::variant<Answers...>& answer) {
    return std::visit([](const auto& held) { return text_of(held); }, answer);
}

std::string queries_and_actions(App& app, const ipc::IpcRequest& request, AnswerDesk& desk) {
    if (request.action) return text_of(action_answer(app, request));
    if (request.query != list_query) return text_of(ipc::error_answer(ipc::unknown_query_text(request.query)));
    const auto general = model::category_folder(model::Category{}, app.downloads_folder, app.settings.category_dirs);
    const auto free = desk.free_space.read(app.clock->now(), general);
    return list_answer_text(app, request.from_remote, free);
}

std::optional<std::string> paired_device_answer(App& app, const ipc::IpcRequest& request, AnswerDesk& desk) {
    if (!app.settings.remote_on) {
        return text_of(ipc::error_answer(ipc::answer_text::remote_off, ipc::answer_code::remote_off));
    }
    if (request.url || request.torrent_bytes) {
        if (desk.add_from_paired_device) return text_of(desk.add_from_paired_device(app, request));
        return app.add_remote_download(request);
    }
    return queries_and_actions(app, request, desk);
}

// A change the asker must still find after a crash: its answer waits for
// the save that holds it.
bool answered_once_saved(const App& app, const ipc::IpcRequest& request) {
    // The paired device's adds and actions, as the channel's: its page
    // says "Added" only of a row a crash keeps.
    if (request.from_remote) return app.settings.remote_on && (request.action || request.url || request.torrent_bytes);
    if (request.pair || request.video_lookup || request.video_poll || request.video_pick) return false;
    // An automation client's add is a change of the list like the others.
    const bool client_add = request.client && (request.url || request.start_queue);
    return request.api.has_value() || ((request.action.has_value() || client_add) && app.settings.automation_api);
}

std::string api_off_answer() {
    return text_of(ipc::error_answer(ipc::answer_text::api_off, ipc::answer_code::api_off));
}

}  // namespace

std::optional<std::string> answer_text(App& app, const ipc::IpcRequest& request, AnswerDesk& desk) {
    if (request.from_remote) return paired_device_answer(app, request, desk);
    // The switch is the user's: an automation client can neither pass it
    // nor turn it on.
    if (request.client && !app.settings.automation_api) return api_off_answer();
    if (request.video_lookup || request.video_poll || request.video_pick) {
        return text_of(video_answer(app, request, *desk.videos));
    }
    if (request.pair) return app.answer_pairing();
    if (request.api) {
        app.settings.automation_api = *request.api;
        app.list_changed = true;
        return text_of(ipc::ApiAnswer{*request.api});
    }
    if (!app.settings.automation_api) return api_off_answer();
    // An automation client waits for its add too, so that the switch and
    // a refusal reach it.
    if (request.client && (request.url || request.start_queue)) return app.add_for_automation_client(request);
    return queries_and_actions(app, request, desk);
}

void answer_request(App& app, ipc::QueuedRequest& queued, AnswerDesk& desk) {
    if (!queued.reply) return;
    const bool once_saved = answered_once_saved(app, queued.request);
    ChangeMark change = app.mark_change(queued.request);
    app.add_held_ = false;
    if (auto text = answer_text(app, queued.request, desk)) {
        if (std::exchange(app.add_held_, false)) {
            app.hold_torrent_reply(std::move(*queued.reply), true);
        } else if (once_saved) {
            app.close_change(change);
            app.answer_once_saved(std::move(*queued.reply), std::move(*text), std::move(change));
        } else {
            queued.reply->send(std::move(*text));  // false: the asker stopped waiting, which is no fault
        }
    }
}

RequestHandler answering(std::shared_ptr<AnswerDesk> desk, RequestHandler others) {
    return [desk = std::move(desk), others = std::move(others)](App& app, ipc::QueuedRequest queued) {
        if (queued.reply && queued.request.is_add() && !queued.request.from_remote) {
            // The adding road answers it: a refusal at once, "ok" once the
            // list that holds the row is saved. Without `others` nothing
            // adds it and the slot is dropped unanswered.
            if (others) others(app, std::move(queued));
        } else if (queued.reply) {
            answer_request(app, queued, *desk);
        } else if (others) {
            others(app, std::move(queued));
        }
    };
}

}  // namespace harvel::app
