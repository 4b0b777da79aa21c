/*
 * Holds an answer back until its target folder can be used, with the progress kept in FolderCheck
 * between calls. A background question about the folder leads to the held answer, to a notice or
 * to the create dialog, and each call picks up at the stage reached. It returns 2 until finish
 * hands out the pending answer.
 */
#include "ui/dialogs/file_info/target_folder_check.h"

#include <string>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/dialogs/file_info/create_folder_window.h"
#include "ui/dialogs/notice/notice_dialogs.h"

namespace harvel::ui::dialogs {

namespace {
constexpr std::uint8_t folder_still_asking = 2;
}  // namespace

std::uint8_t check_target_folder(DialogOwner& owner, app::FolderCheck& check, const std::filesystem::path& folder,
                                 const app::WakeFunction& wake, std::string_view title) {
    auto finish = [&check] {
        // Copied out first, because clear wipes the check.
        const std::uint8_t answer = check.pending;
        check.clear();
        return answer;
    };
    using app::launch::TargetFolder;
    if (check.not_writable) {
        const std::string text = i18n::format_named(
            i18n::tr("This folder can't be written to:\n{folder}\nChoose another folder, or allow writing in it."),
            {{"folder", i18n::isolate_ltr(folder.string())}});
        // However the notice ends, the held answer is dropped and 2 returned, so the form stays
        // open for another folder.
        if (kind_of(notice_window(owner, "folder-not-writable", title, text)) != StepKind::open) check.clear();
        return folder_still_asking;
    }
    if (!check.dialog) {
        // A question already asked is kept while the folder stays the same; a different folder
        // gets a new slot and a new question.
        if (!check.question || !(app::launch::FolderQuestion{check.question->first} == app::launch::FolderQuestion{folder})) {
            check.question.emplace(folder, app::launch::new_target_folder_slot());
            app::launch::ask(check.question->second, app::launch::FolderQuestion{folder}, app::launch::forever,
                             app::launch::AnswerClock::duration::zero(), wake, app::launch::target_folder_work);
        }
        const auto state = check.question->second->peek(app::launch::FolderQuestion{folder});
        if (!state) return folder_still_asking;
        if (*state == TargetFolder::ready) return finish();
        if (*state == TargetFolder::not_writable) {
            check.not_writable = true;
            return folder_still_asking;
        }
        // A folder that is neither ready nor refused is offered for creation. Later calls go
        // straight to this dialog and its own path.
        check.dialog = app::CreateFolderDialog{folder, std::nullopt, nullptr};
    }
    const DialogStep<> step = create_folder_window(owner, *check.dialog, wake);
    if (kind_of(step) == StepKind::done) return finish();
    if (kind_of(step) == StepKind::closed) check.clear();
    return folder_still_asking;
}

}  // namespace harvel::ui::dialogs
