// The kinds an error code sorts into, and an error's text: the system's
// message with its "(os error N)" tail.

#include "i18n/io_error.h"

#include <cerrno>

namespace harvel::i18n {

IoKind io_kind(std::error_code code) {
    // In these two categories the value is read as an errno number. Another category may use the
    // same number for something unrelated, so its codes sort as Other.
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return IoKind::Other;
    }
    switch (code.value()) {
        case ENOENT: return IoKind::NotFound;
        case EACCES:
        case EPERM: return IoKind::PermissionDenied;
        case EROFS: return IoKind::ReadOnlyFileSystem;
        case EEXIST: return IoKind::AlreadyExists;
        case ENOSPC:
        case EDQUOT: return IoKind::StorageFull;
        case EXDEV: return IoKind::CrossesDevices;
        case EINVAL: return IoKind::InvalidInput;
        default: return IoKind::Other;
    }
}

IoError IoError::from_errno(int err) {
    return from_code(std::error_code(err, std::generic_category()));
}

IoError IoError::from_code(std::error_code code) {
    // The text starts as the bare message, and the tail is added only for the two errno
    // categories. On Linux, ENOENT gives "No such file or directory (os error 2)".
    IoError error{code, code.message()};
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        error.text += " (os error " + std::to_string(code.value()) + ")";
    return error;
}

}  // namespace harvel::i18n
