#include "model/open_with/open_with.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <filesystem>
#include <string>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/notices/notice_list.h"
#include "platform/app_log.h"
#include "platform/open_with/portal_open_file.h"

namespace harvel::model {

namespace {

constexpr std::string_view notice_kind = "Open";

std::string shown_name(std::string_view path) {
    return i18n::isolate_auto(engine::utf8_lossy(std::filesystem::path(path).filename().native()));
}

void post(std::string message) { push_notice(std::string(notice_kind), std::move(message)); }

void post_missing(const std::string& file, bool dragged_out) {
    if (dragged_out) {
        post(i18n::format_named(i18n::tr("{file} was moved elsewhere by dragging it out of Download complete, and "
                                         "Harvel couldn't learn where. Look for it where you dropped it."),
                                {{"file", file}}));
        return;
    }
    post(i18n::format_named(i18n::tr("{file} is no longer where it was saved (moved or deleted). Redownload, in its "
                                     "right-click menu, gets it again."),
                            {{"file", file}}));
}

void post_failure(const std::string& file, const std::string& error) {
    post(i18n::format_named(i18n::tr("{file} could not be opened: {error}"), {{"file", file}, {"error", error}}));
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool open_with(std::string_view path, bool dragged_out) {
    const std::string file = shown_name(path);
    const std::string owned(path);
    struct stat metadata {};
    if (::stat(owned.c_str(), &metadata) != 0) {
        post_missing(file, dragged_out);
        return false;
    }
    const Descriptor descriptor{::open(owned.c_str(), O_RDONLY | O_CLOEXEC)};
    if (descriptor.fd < 0) {
        post_failure(file, std::error_code(errno, std::system_category()).message());
        return false;
    }
    const auto answer = platform::portal_open_file(descriptor.fd);
    if (answer) return true;
    const std::string error = answer.error().user_text();
    platform::app_log_warning("open with: the desktop portal failed, " + error);
    post_failure(file, error);
    return false;
}

}  // namespace harvel::model
