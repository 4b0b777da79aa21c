#include "platform/desktop/trash.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <system_error>

#include "platform/app_log.h"

namespace harvel::platform {
namespace {

struct ObjectUnref {
    void operator()(GFile* file) const { g_object_unref(file); }
};

// As the system completes a relative path against the current folder; a
// path that cannot be completed is tried as it is.
std::filesystem::path completed(const std::filesystem::path& path) {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(path, failed);
    return failed ? path : whole;
}

bool trash_one(const std::filesystem::path& path) {
    const std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(completed(path).c_str()));
    GError* error = nullptr;
    if (g_file_trash(file.get(), nullptr, &error)) return true;
    app_log_warning("trash: " + path.string() +
                    " did not go to the Trash: " + (error ? error->message : "no reason given"));
    g_clear_error(&error);
    return false;
}

}  // namespace

bool move_to_trash(std::span<const std::filesystem::path> paths) {
    bool all_went = true;
    for (const std::filesystem::path& path : paths) all_went = trash_one(path) && all_went;
    return all_went;
}

}  // namespace harvel::platform
