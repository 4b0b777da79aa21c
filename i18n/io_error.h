#pragma once
// A failed file or system operation: its code and the text users see.

#include <cstdint>
#include <string>
#include <system_error>

namespace harvel::i18n {

// The categories that the save's texts and callers tell apart.
enum class IoKind : std::uint8_t {
    NotFound,
    PermissionDenied,
    ReadOnlyFileSystem,
    AlreadyExists,
    StorageFull,
    CrossesDevices,
    InvalidInput,
    Other,
};

IoKind io_kind(std::error_code code);

struct IoError {
    std::error_code code;  // an errno value in std::generic_category()
    std::string text;

    IoKind kind() const { return io_kind(code); }

    // The system's message for the code followed by " (os error N)"; the
    // user-facing layer cuts that tail when it shows the text.
    static IoError from_errno(int err);
    // From any code: "<message> (os error N)" for system codes, the message
    // alone otherwise.
    static IoError from_code(std::error_code code);

    bool operator==(const IoError&) const = default;
};

}  // namespace harvel::i18n
