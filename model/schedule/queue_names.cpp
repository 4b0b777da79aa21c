// The proposed queue name and the clash check of a typed one.

#include "model/schedule/queue_names.h"

#include <algorithm>

#include "i18n/format_named.h"
#include "i18n/text_case.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::model::scheduler {

std::string new_queue_name(std::uint64_t n) {
    const std::string number = i18n::format_integer(n);
    return i18n::format_named(i18n::tr("Queue # {n}"), {{"n", number}});
}

std::string_view trimmed_queue_name(std::string_view typed) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = typed.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return typed.substr(first, typed.find_last_not_of(space) - first + 1);
}

bool queue_name_taken(std::string_view typed, std::span<const std::string> names) {
    const std::string wanted = i18n::unicode_lower(trimmed_queue_name(typed));
    return std::ranges::any_of(names, [&](const std::string& name) { return i18n::unicode_lower(name) == wanted; });
}

}  // namespace harvel::model::scheduler
