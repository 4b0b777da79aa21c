#include "app/adds/add_answer.h"

#include "ipc/answers/answer_fields.h"

namespace harvel::app {

// The texts are the program's own (and the ids numbers), so writing them
// cannot fail.
std::string add_answer(std::optional<std::uint64_t> id) {
    return ipc::write_answer(ipc::AddAnswer{id, !id}).value_or(std::string());
}

std::string add_error(std::string_view text, std::optional<std::string_view> code) {
    return ipc::write_answer(ipc::error_answer(text, code)).value_or(std::string());
}

}  // namespace harvel::app
