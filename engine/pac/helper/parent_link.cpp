// Each question one line out and one line back; a program that no longer
// answers gets the empty answer, and the script goes on without it.

#include "engine/pac/helper/parent_link.h"

#include <nlohmann/json.hpp>

namespace harvel::engine::detail {
namespace {

using nlohmann::json;
namespace field = pac_helper::field;

json asked(int fd, pac_helper::LineReader& reader, json question) {
    if (!pac_helper::write_line(fd, pac_helper::to_line(question))) return json::object();
    auto line = reader.next();
    if (!line) return json::object();
    json answer = json::parse(*line, nullptr, false);
    return answer.is_object() ? answer : json::object();
}

std::string text_of(const json& answer) {
    const auto found = answer.find(field::text);
    return found != answer.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::string ParentLink::resolve(const std::string& host) {
    return text_of(
        asked(fd_, reader_, {{field::ask, pac_helper::ask_resolve}, {field::host, host}}));
}

std::string ParentLink::my_ip() {
    return text_of(asked(fd_, reader_, {{field::ask, pac_helper::ask_my_ip}}));
}

PacTime ParentLink::now() {
    const json answer = asked(fd_, reader_, {{field::ask, pac_helper::ask_now}});
    PacTime time;
    time.now = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(answer.value(field::now_ms, std::int64_t{0})));
    time.local_offset = std::chrono::seconds(answer.value(field::offset_s, std::int64_t{0}));
    return time;
}

}  // namespace harvel::engine::detail
