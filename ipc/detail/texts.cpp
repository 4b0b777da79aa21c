// The translation looked up first, then its first "{name}" replaced.

#include "ipc/detail/texts.h"

#include "i18n/tr.h"

namespace harvel::ipc::detail {

std::string tr_with(std::string_view english, std::string_view name, std::string_view value) {
    std::string text = i18n::tr(english);
    const std::string placeholder = "{" + std::string(name) + "}";
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace harvel::ipc::detail
