/*
 * Decides whether a file may be written at a path, first by comparing components as text, then by
 * walking the real folders with the kernel refusing links. Missing folders are made during the
 * walk and stay even when a later step refuses the path. The folder itself is opened normally, so
 * a link leading to it is accepted.
 */
#include "tools/pieces/gallery_paths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "i18n/owned_fd.h"

namespace harvel::tools::pieces {

namespace fs = std::filesystem;

namespace {

using Fd = i18n::OwnedFd;

// Gives -1 with errno set on failure, and the callers decide by errno: only ENOENT means "not
// there yet". A link on the way gives ELOOP, a kernel without the call ENOSYS, and both end in a
// refusal.
int open_beneath(int folder, const std::string& relative, std::uint64_t flags) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
}

// The path's components below the folder; none when it is not lexically
// inside it or names "." or "..".
std::optional<std::vector<std::string>> components_below(const fs::path& folder, const fs::path& path) {
    // No folder: the paths are relative to the working folder.
    if (path.empty() || path.is_absolute() != folder.is_absolute()) return std::nullopt;
    for (const auto& part : path)
        if (part == "." || part == "..") return std::nullopt;
    auto at = path.begin();
    for (const auto& part : folder) {
        // A folder written with a trailing slash ends in an empty component, which must not be
        // compared.
        if (part.empty()) continue;
        if (at == path.end() || *at != part) return std::nullopt;
        ++at;
    }
    std::vector<std::string> below;
    for (; at != path.end(); ++at)
        if (!at->empty()) below.push_back(at->string());
    if (below.empty()) return std::nullopt;
    return below;
}

}  // namespace

bool inside_gallery_folder(const fs::path& folder, const fs::path& path) {
    const auto below = components_below(folder, path);
    if (!below) return false;
    Fd root(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return false;
    std::string relative;
    // For a/b/1.jpg this checks "a", then "a/b"; the file name is left for the end.
    for (std::size_t i = 0; i + 1 < below->size(); ++i) {
        relative += (relative.empty() ? "" : "/") + (*below)[i];
        Fd step(open_beneath(root.get(), relative, O_PATH | O_DIRECTORY));
        if (step.get() >= 0) continue;
        if (errno != ENOENT || ::mkdirat(root.get(), relative.c_str(), 0755) != 0) return false;
        // Opened again after making it, so that what now stands there is checked like a folder
        // that already existed.
        Fd made(open_beneath(root.get(), relative, O_PATH | O_DIRECTORY));
        if (made.get() < 0) return false;
    }
    relative += (relative.empty() ? "" : "/") + below->back();
    Fd file(open_beneath(root.get(), relative, O_PATH));
    return file.get() >= 0 || errno == ENOENT;
}

}  // namespace harvel::tools::pieces
