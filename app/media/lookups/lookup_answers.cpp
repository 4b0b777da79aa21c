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
#include "tools/video/selectors.h"

namespace harvel::app::media {
namespace {

bool selector_is_original(std::string_view selector) { return selector == "ba" || selector.ends_with("/ba"); }

ipc::VideoLookupAnswer ready_answer(const LookupReady& ready, const std::string& token,
                                    const ipc::IpcRequest& request, std::string_view page) {
    if (ready.choices.empty()) {
        auto answer = ipc::VideoLookupAnswer::failed("no-choices");
        answer.notice = ready.notice;
        return answer;
    }
    auto answer = ipc::VideoLookupAnswer::with_state("ready");
    answer.token = token;
    answer.title = answer_title(request, ready.video, page);
    const std::size_t count = std::min(ready.choices.size(), offered_choices);
    for (std::size_t i = 0; i < count; ++i) answer.choices.push_back(channel_choice(ready.choices[i]));
    answer.notice = ready.notice;
    return answer;
}

ipc::VideoLookupAnswer error_answer(const LookupError& error, const ipc::IpcRequest& request) {
    const bool cookies_sent = request.cookies && !i18n::trim_unicode_space(*request.cookies).empty();
    const std::optional<std::string> browser = cookies_sent ? std::nullopt : tool_settings().cookie_browser;
    return ipc::VideoLookupAnswer::failed(
        "error", tools::first_scalars(explain_ytdlp_error(error.text, cookies_sent, browser), message_scalars));
}

}  // namespace

std::string channel_choice_label(std::string_view label) {
    constexpr std::string_view original = "Audio only original";
    constexpr std::string_view audio = "Audio only";
    if (label.starts_with(original)) {
        const std::string type(engine::trim_white_space(label.substr(original.size())));
        return i18n::format_named(i18n::tr("Audio only, original {type}"), {{"type", type}});
    }
    if (label.starts_with(audio)) {
        const std::string type(engine::trim_white_space(label.substr(audio.size())));
        return i18n::format_named(i18n::tr("Audio only {type}"), {{"type", type}});
    }
    return std::string(label);
}

ipc::VideoChoice channel_choice(const tools::QualityChoice& choice) {
    return ipc::VideoChoice{
        .label = channel_choice_label(choice.label),
        .ext = choice.ext,
        .size = choice.size,
        .audio = tools::selector_is_audio(choice.selector, choice.ext),
        .height = choice.height,
        .fps = choice.fps,
        .kbps = choice.kbps,
        .original = selector_is_original(choice.selector),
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
    return error_answer(std::get<LookupError>(value), request);
}

}  // namespace harvel::app::media
