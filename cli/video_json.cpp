/*
 * Builds JSON arrays from the tools' quality choices, subtitle languages and subtitle results, one
 * object an item in the order given. Absent values go through or_null, and the reason of a
 * subtitle problem comes from one function, which the plain text output uses too.
 */
#include "cli/video_json.h"

#include <optional>

namespace harvel::cli {
namespace {

template <typename T>
nlohmann::json or_null(const std::optional<T>& value) {
    // Both branches are spelled as json because the conditional needs one common type. A present 0
    // stays 0; just an absent value becomes null.
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string subtitle_problem_reason(const tools::SubtitleResult& problem) {
    return problem.error.value_or(std::string(too_many_requests));
}

nlohmann::json choices_json(std::span<const tools::QualityChoice> choices) {
    // Made an array at the start, so that an empty list prints as [] and not as null.
    nlohmann::json items = nlohmann::json::array();
    for (const tools::QualityChoice& choice : choices) {
        items.push_back({{"approx", choice.approx},
                         {"codec", or_null(choice.codec)},
                         {"format", choice.selector},
                         {"fps", or_null(choice.fps)},
                         {"height", or_null(choice.height)},
                         {"label", tools::choice_label(choice)},
                         {"range", or_null(choice.range)},
                         {"size", or_null(choice.size)}});
    }
    return items;
}

nlohmann::json subtitles_json(std::span<const tools::SubtitleLanguage> languages) {
    nlohmann::json items = nlohmann::json::array();
    for (const tools::SubtitleLanguage& language : languages) {
        items.push_back({{"automatic", language.automatic}, {"code", language.code}, {"name", language.name}});
    }
    return items;
}

nlohmann::json subtitle_problems_json(std::span<const tools::SubtitleResult> problems) {
    nlohmann::json items = nlohmann::json::array();
    for (const tools::SubtitleResult& problem : problems) {
        // "beside" tells a subtitle that came on the second try from one that failed; "reason"
        // holds a text in both cases.
        items.push_back({{"beside", problem.second_try},
                         {"code", problem.language},
                         {"name", problem.name},
                         {"reason", subtitle_problem_reason(problem)}});
    }
    return items;
}

}  // namespace harvel::cli
