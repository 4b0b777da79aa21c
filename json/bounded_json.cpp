#include "json/bounded_json.h"

#include "json/located_json.h"

namespace harvel::json {
namespace {

template <class Json>
std::optional<Json> parse_bounded(std::string_view text) {
    bool too_deep = false;
    // The depth handed over is the number of containers around the one
    // that opens; a value dropped here is still walked, never kept.
    typename Json::parser_callback_t guard = [&too_deep](int depth, typename Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && static_cast<std::size_t>(depth) + 1 >= json_depth_limit) {
            too_deep = true;
            return false;
        }
        return true;
    };
    Json value = Json::parse(text.begin(), text.end(), guard, false);
    if (value.is_discarded() || too_deep) return std::nullopt;
    return value;
}

}  // namespace

std::optional<nlohmann::json> parse_bounded_json(std::string_view text) {
    return parse_bounded<nlohmann::json>(text);
}

std::optional<nlohmann::ordered_json> parse_bounded_ordered_json(std::string_view text) {
    return parse_bounded<nlohmann::ordered_json>(text);
}

}  // namespace harvel::json
