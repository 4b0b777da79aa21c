// Members in the value's own order; numbers keep their kind, so a whole
// number never turns into a real one.

#include "json/value_writer.h"

namespace harvel::json {

void write_value(CompactWriter& writer, const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::object:
            writer.begin_object();
            for (const auto& [key, item] : value.items()) {
                writer.key(key);
                write_value(writer, item);
            }
            writer.end_object();
            return;
        case Type::array:
            writer.begin_array();
            for (const auto& item : value) write_value(writer, item);
            writer.end_array();
            return;
        case Type::string: writer.string(value.get_ref<const std::string&>()); return;
        case Type::boolean: writer.boolean(value.get<bool>()); return;
        case Type::number_integer: writer.number(value.get<std::int64_t>()); return;
        case Type::number_unsigned: writer.number(value.get<std::uint64_t>()); return;
        case Type::number_float: writer.number(value.get<double>()); return;
        default: writer.null(); return;  // null, and binary values JSON never holds
    }
}

}  // namespace harvel::json
