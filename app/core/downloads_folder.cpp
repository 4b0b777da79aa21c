/*
 * Asks GLib for two folders in turn, passing over a null or empty answer; whether the folder
 * exists isn't checked here.
 */
#include "app/core/downloads_folder.h"

#include <glib.h>

namespace harvel::app {

std::filesystem::path default_downloads_folder() {
    if (const gchar* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); named && *named) {
        return named;
    }
    if (const gchar* home = g_get_home_dir(); home && *home) return std::filesystem::path(home) / "Downloads";
    return ".";
}

}  // namespace harvel::app
