// The look-up every service's code map shares.

#include "debrid/code_table.h"

#include <string>

namespace harvel::debrid {

Failure failure_by_code(std::span<const CodeRow> table, std::string_view code, std::string_view message) {
    for (const CodeRow& row : table) {
        if (row.code != code) continue;
        if (!row.kind) return NotSupported{};
        return error_of(*row.kind);
    }
    return other_error(std::string(message.empty() ? code : message));
}

}  // namespace harvel::debrid
