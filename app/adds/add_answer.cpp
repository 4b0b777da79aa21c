#include "app/adds/add_answer.h"

#include <nlohmann/json.hpp>

namespace harvel::app {

std::string add_answer(std::optional<std::uint64_t> id) {
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    if (id) answer["id"] = *id;
    answer["pending"] = !id;
    return answer.dump();
}

std::string add_error(std::string_view text, std::string_view code) {
    return nlohmann::ordered_json{{"error", text}, {"code", code}}.dump();
}

}  // namespace harvel::app
