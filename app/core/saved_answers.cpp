// Answers that wait for the disk: an asker told "ok" must find its change
// in the list after any crash, so its answer leaves only once a save that
// holds the change has been flushed. They are told on the saver's thread,
// which never blocks on a reply slot.

#include <memory>

#include "app/core/app.h"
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

void App::answer_once_saved(ipc::ReplySender reply, std::string text) {
    auto held = std::make_shared<ipc::ReplySender>(std::move(reply));
    unsaved_answers_.push_back([held, text = std::move(text)](const model::store::SaveOutcome& outcome) {
        // false: the asker stopped waiting, which is no fault
        if (outcome.kind == model::store::SaveOutcome::Kind::Failed) {
            held->send(not_saved_text(outcome.error));
        } else {
            held->send(text);
        }
    });
    list_changed = true;
}

void App::save_for_answers() {
    if (unsaved_answers_.empty() || answers_writing_->load()) return;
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
