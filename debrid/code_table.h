#pragma once
// A service's table of error codes, compared byte for byte: a listed code
// names a kind or NotSupported; any other code gives Other with the
// service's own sentence, or the code itself when it sent none.

#include <optional>
#include <span>
#include <string_view>

#include "debrid/outcome.h"

namespace harvel::debrid {

struct CodeRow {
    std::string_view code;
    std::optional<ErrorKind> kind;  // none: NotSupported
};

Failure failure_by_code(std::span<const CodeRow> table, std::string_view code, std::string_view message);

}  // namespace harvel::debrid
