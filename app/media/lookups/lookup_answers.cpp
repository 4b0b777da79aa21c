/*
 * Turns a look-up's stored state into the answer the panel polls for. state_answer branches on the
 * variant's alternative, hands a video to ready_answer and a failure to error_answer, and answers
 * the other two states in place. Of these answers only pending and ready carry the token, as the
 * others leave nothing to poll or pick. Nothing is kept between calls, though the failure's advice
 * also reads the current tool settings.
 */
#include "app/media/lookups/lookup_answers.h"

#include <algorithm>

#include "app/media/lookups/video_lookups.h"
#include "app/media/texts/video_names.h"
#include "app/media/texts/ytdlp_messages.h"
#include "app/netwatch/tool_settings.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "tools/declared/declared_video.h"
#include "tools/video/choice_words.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {
namespace {

ipc::VideoLookupAnswer ready_answer(const LookupReady& ready, const std::string& token,
                                    const ipc::IpcRequest& request, std::string_view page) {
    if (ready.choices.empty()) {
        // No token goes out with an empty list, but the notice is kept.
        auto answer = ipc::VideoLookupAnswer::failed("no-choices");
        answer.notice = ready.notice;
        return answer;
    }
    auto answer = ipc::VideoLookupAnswer::with_state("ready");
    answer.token = token;
    answer.title = answer_title(request, ready.video, page);
    // The cut keeps the front of the list, so a position in the answer is the same position in
    // `ready.choices`: of 70 choices under a limit of 64, positions 0 to 63 go out.
    const std::size_t count = std::min(ready.choices.size(), offered_choices);
    for (std::size_t i = 0; i < count; ++i) answer.choices.push_back(channel_choice(ready.choices[i]));
    answer.notice = ready.notice;
    return answer;
}

ipc::VideoLookupAnswer error_answer(const LookupError& error, const ipc::IpcRequest& request) {
    // Absent cookies and cookies of nothing but spaces both count as not sent, and only then does
    // the browser set for cookies matter to the advice.
    const bool cookies_sent = request.cookies && !i18n::trim_unicode_space(*request.cookies).empty();
    const std::optional<std::string> browser = cookies_sent ? std::nullopt : tool_settings().cookie_browser;
    return ipc::VideoLookupAnswer::failed(
        "error", tools::first_scalars(explain_ytdlp_error(error.text, cookies_sent, browser, error.facts), message_scalars));
}

}  // namespace

ipc::VideoChoice channel_choice(const tools::QualityChoice& choice) {
    return ipc::VideoChoice{
        .label = tools::shown_choice_label(choice, false),
        .ext = choice.ext,
        .size = choice.size,
        .audio = choice.is_audio(),
        .height = choice.height,
        .fps = choice.fps,
        .kbps = choice.kbps,
        .original = tools::selector_wants_best_audio(choice.selector),
        .codec = choice.codec,
        .range = choice.range,
        .approx = choice.size.has_value() && choice.approx,
    };
}

std::string answer_title(const ipc::IpcRequest& request, const tools::VideoDetails& video, std::string_view page) {
    return tools::first_scalars(title_from_request(request, video, page).value_or(video.title), title_scalars);
}

ipc::VideoLookupAnswer state_answer(const LookupValue& value, const std::string& token,
                                    const ipc::IpcRequest& request, std::string_view page) {
    if (std::holds_alternative<LookupRunning>(value)) return ipc::VideoLookupAnswer::pending(token);
    if (const auto* ready = std::get_if<LookupReady>(&value)) return ready_answer(*ready, token, request, page);
    if (std::holds_alternative<LookupList>(value)) return ipc::VideoLookupAnswer::with_state("list");
    // std::get throws on any other alternative, so a fifth one in LookupValue would need its own
    // branch above.
    return error_answer(std::get<LookupError>(value), request);
}

}  // namespace harvel::app::media
