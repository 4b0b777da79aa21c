#include "engine/serving/exchange.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"

namespace harvel::engine::serving {

const std::string* Fields::find(std::string_view name) const {
    for (const auto& [field, value] : fields_) {
        if (equals_ascii_nocase(field, name)) return &value;
    }
    return nullptr;
}

std::string_view Fields::value(std::string_view name) const {
    const std::string* found = find(name);
    return found ? std::string_view(*found) : std::string_view();
}

void Fields::set(std::string_view name, std::string_view value) {
    std::erase_if(fields_, [name](const auto& field) { return equals_ascii_nocase(field.first, name); });
    fields_.emplace_back(std::string(name), std::string(value));
}

}  // namespace harvel::engine::serving
