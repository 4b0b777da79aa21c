/*
 * Goes from path to read-only descriptor to the desktop portal and stops at the first step that
 * fails. Each failure posts one notice and returns false; a portal failure is also written to the
 * log.
 */
#include "model/open_with/open_with.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <string>

#include "model/notices/notice_list.h"
#include "model/open_with/open_notices.h"
#include "platform/app_log.h"
#include "platform/open_with/portal_open_file.h"

namespace harvel::model {

namespace {

void post(std::string message) { push_notice(std::string(open_notice_kind), std::move(message)); }

// Closes the descriptor on every way out of open_with, and does nothing when open returned -1.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool open_with(std::string_view path, bool dragged_out) {
    const std::string file = shown_file_name(path);
    // A string_view need not end in a null character, which stat and open require.
    const std::string owned(path);
    struct stat metadata {};
    if (::stat(owned.c_str(), &metadata) != 0) {
        post(missing_file_text(file, dragged_out));
        return false;
    }
    const Descriptor descriptor{::open(owned.c_str(), O_RDONLY | O_CLOEXEC)};
    if (descriptor.fd < 0) {
        post(open_failure_text(file, std::error_code(errno, std::system_category()).message()));
        return false;
    }
    const auto answer = platform::portal_open_file(descriptor.fd);
    if (answer) return true;
    const std::string error = answer.error().user_text();
    platform::app_log_warning("open with: the desktop portal failed, " + error);
    post(open_failure_text(file, error));
    return false;
}

}  // namespace harvel::model
