/*
 * Finds the icon file for a file key in steps that each may come up empty: key to content type,
 * type to icon names, names to a path in the theme, path to bytes. content_type_of is the root of
 * both the icon lookup and the type description, so the two agree on a file's type. The only state
 * kept between calls is the lock that lets one icon lookup run at a time; the description and the
 * theme name are asked without it.
 */
#include "platform/desktop/system_file_icon.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/desktop/icon_theme.h"
#include "platform/look/portal_look.h"

namespace harvel::platform {
namespace {

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
struct GUnref {
    void operator()(GIcon* icon) const { g_object_unref(icon); }
};

// No icon file is larger than this; a bigger one is not an icon.
constexpr std::uintmax_t largest_icon_file = 4 * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> read_whole(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    // A missing file, an empty one and one over the limit all end here, before any memory is set
    // aside for the bytes.
    if (error || length == 0 || length > largest_icon_file) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // A file that shrank since its size was taken gives a short read, which counts as no icon
    // rather than as half of one.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length))) return std::nullopt;
    return bytes;
}

std::string content_type_of(const FileIconKey& key) {
    if (key.kind != FileIconKey::Kind::file) return "inode/directory";
    // GIO sees only this made-up name and no content, so the real file is never opened: "zip" is
    // asked as "file.zip", no extension as plain "file".
    const std::string name = key.extension ? "file." + *key.extension : "file";
    gboolean uncertain = FALSE;
    const std::unique_ptr<gchar, GFree> type(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
    return type ? std::string(type.get()) : std::string("application/octet-stream");
}

std::optional<SystemIconFile> look_up(const std::vector<std::string>& names, int size, std::string_view theme) {
    auto path = find_theme_icon(theme, names, size);
    if (!path) return std::nullopt;
    auto bytes = read_whole(*path);
    if (!bytes) return std::nullopt;
    return SystemIconFile{std::move(*path), std::move(*bytes)};
}

}  // namespace

std::string desktop_icon_theme() {
    PortalLook portal;
    if (auto theme = portal.icon_theme(); theme && !theme->empty()) return *theme;
    return "Adwaita";
}

std::vector<std::string> content_icon_names(const FileIconKey& key) {
    std::vector<std::string> names;
    if (key.kind == FileIconKey::Kind::folder_open) names.emplace_back("folder-open");
    const std::string type = content_type_of(key);
    const std::unique_ptr<GIcon, GUnref> icon(g_content_type_get_icon(type.c_str()));
    // Only a themed icon carries names to search for; with another kind the list stays as it is.
    // The name array belongs to the icon, hence the copies.
    if (icon && G_IS_THEMED_ICON(icon.get()))
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon.get())); name && *name; ++name)
            names.emplace_back(*name);
    return names;
}

std::optional<SystemIconFile> system_icon_file(const FileIconKey& key, int size, std::string_view theme) {
    const char* switch_value = std::getenv("QRV_SYSTEM_ICONS");
    // Only the exact text "0" switches the lookups off, and it does so before the lock is waited
    // for.
    if (switch_value != nullptr && std::string_view(switch_value) == "0") return std::nullopt;
    // Never destroyed: a detached worker may hold it while the process ends.
    static std::mutex* one_at_a_time = new std::mutex();
    const std::lock_guard hold(*one_at_a_time);
    const std::vector<std::string> names = content_icon_names(key);
    // A theme being installed may miss a file the first time.
    if (auto found = look_up(names, size, theme)) return found;
    return look_up(names, size, theme);
}

std::optional<std::string> file_type_name(std::string_view file_name) {
    const FileIconKey key = file_icon_key(file_name);
    const std::string type = content_type_of(key);
    const std::unique_ptr<gchar, GFree> description(g_content_type_get_description(type.c_str()));
    if (!description || *description == '\0') return std::nullopt;
    return std::string(description.get());
}

}  // namespace harvel::platform
