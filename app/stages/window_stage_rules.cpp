/*
 * Two decisions made from their arguments alone, with nothing remembered between calls, so a
 * caller has to record a check's start and end in UpdateCheckTimes itself.
 */
#include "app/stages/window_stage_rules.h"

#include <string>

#include "engine/http/retry_rules.h"
#include "engine/naming/file_name.h"
#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "ipc/file_type_lists.h"

namespace harvel::app {

bool update_check_due(const UpdateCheckTimes& times, bool update_check_on, std::int64_t now) {
    if (!update_check_on || times.running) return false;
    // With `started` at 1000 the first check is due from 1005 on, whatever `last_checked` holds.
    if (!times.checked_this_run) return now - times.started >= first_update_check_after;
    return now - times.last_checked >= update_check_every;
}

std::optional<ipc::IpcRequest> clipboard_request(std::string_view text, const model::Settings& settings) {
    if (text.empty() || engine::has_white_space(text)) return std::nullopt;
    auto address = engine::Url::parse(text);
    if (!address || !engine::is_supported_url(*address)) return std::nullopt;
    const std::string name = engine::choose_file_name_for_url(address->text(), std::nullopt);
    if (!ipc::clipboard_takes_type(settings.auto_types, name)) return std::nullopt;
    ipc::IpcRequest request;
    // The request carries the text as it was seen; the parsed address only serves the tests above.
    request.url = std::string(text);
    return request;
}

}  // namespace harvel::app
