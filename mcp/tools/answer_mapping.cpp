// Compared whole and exactly: an answer that merely starts with a fixed
// word is an ordinary answer.

#include "mcp/tools/answer_mapping.h"

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/send_error.h"
#include "ipc/data_dir.h"

namespace harvel::mcp {

// Sorts an exchange's outcome into text for the tool to work on or a sentence explaining the
// failure. It first handles a request that got no answer, then the channel's fixed words, then
// structured error answers. What remains is returned unchanged, and call_tool() hands it to the
// plan's finish().
std::expected<std::string, std::string> mcp_ipc_error_text(const SenderOutcome& outcome) {
    if (!outcome) {
        // A busy program is running, so its own text goes out without the advice to start it.
        if (outcome.error().kind == ipc::IpcSendError::Kind::Busy) return std::unexpected(outcome.error().user_text());
        // The folder may be absent; the sentence then points to --data instead of naming a path.
        const auto folder = ipc::data_dir();
        return std::unexpected(i18n::format_named(
            i18n::tr("Harvel isn't running. Ask the user to start it, then try again. ({failure}; data folder "
                     "looked in: {folder})"),
            {{"failure", outcome.error().user_text()},
             {"folder", folder ? folder->string() : i18n::tr("none found; harvel-mcp --data DIR names one")}}));
    }
    const std::string& answer = *outcome;
    if (answer == "gone") return std::unexpected(i18n::tr("Harvel is closing; try again once it has started."));
    if (answer == "denied") {
        return std::unexpected(i18n::tr(
            "Harvel refused the request: its channel file (ipc.json) is from another start. Ask the user to "
            "restart the app."));
    }
    if (answer == "timeout") {
        return std::unexpected(i18n::tr("Harvel didn't answer in time (a dialog may be open in it); try again."));
    }
    if (auto error = ipc::read_error_answer(answer)) {
        // The code is compared rather than the wording, which keeps this advice working when the
        // error text changes or is translated.
        if (error->code == ipc::answer_code::api_off) {
            return std::unexpected(i18n::tr(
                "Harvel's automation API is off. Ask the user to turn it on once with `harvel-cli api on` (it "
                "stays on), then try again."));
        }
        return std::unexpected(i18n::format_named(i18n::tr("Harvel: {error}"), {{"error", error->error}}));
    }
    return answer;
}

}  // namespace harvel::mcp
