// A category's file types.
#include "model/display_texts.h"

namespace harvel::model {

std::string types_text(std::span<const std::string> types) {
    std::string text;
    for (const std::string& type : types) {
        if (!text.empty()) text += ' ';
        text += type;
    }
    return text;
}

}  // namespace harvel::model
