#pragma once
// The icons a theme's icon set may bring, in the order a folder is
// searched, and the sizes (each also the name of its subfolder).

#include <array>
#include <string_view>

namespace harvel::ui::themeicons {

inline constexpr std::array<std::string_view, 53> icon_names{
    "tb-add-url", "tb-add-torrent", "tb-resume", "tb-stop", "tb-stop-all", "tb-delete", "tb-delete-completed",
    "tb-options", "tb-scheduler", "tb-start-queue", "tb-stop-queue", "cat-all", "cat-compressed", "cat-documents",
    "cat-music", "cat-programs", "cat-video", "cat-torrents", "cat-unfinished", "cat-finished", "cat-queues",
    "cat-folder", "cat-folder-open", "misc-emblem-ok", "misc-up", "misc-down", "misc-remove", "ft-generic",
    "ft-archive", "ft-audio", "ft-video", "ft-image", "ft-document", "ft-pdf", "ft-spreadsheet", "ft-presentation",
    "ft-text", "ft-code", "ft-executable", "ft-disk-image", "ft-font", "ft-torrent", "st-complete",
    "st-downloading", "st-paused", "st-queued", "st-error", "st-seeding", "ui-minimize", "ui-maximize",
    "ui-restore", "ui-close", "ui-to-tray"};

inline constexpr std::array<int, 4> icon_sizes{16, 24, 32, 48};

bool is_icon_name(std::string_view name);

}  // namespace harvel::ui::themeicons
