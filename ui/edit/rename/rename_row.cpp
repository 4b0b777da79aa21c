#include "ui/edit/rename/rename_row.h"

#include "app/errors/error_sentences.h"
#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "torrent/names/name_check.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::edit::winui {
namespace {

std::string trimmed(std::string_view text) { return std::string(engine::trim_white_space(text)); }

std::string joined(const std::optional<std::string>& parent, const std::string& name) {
    return parent ? *parent + "/" + name : name;
}

// Inside an active mirror frame a box's edges swap about the frame.
memory::Rect placed(const memory::Rect& rect) {
    const auto sum = widgets::mirror_span();
    if (!sum) return rect;
    return memory::Rect{*sum - rect.x1, rect.y0, *sum - rect.x0, rect.y1};
}

}  // namespace

void rename_begin(RenameRow& row, std::string_view torrent_name, const std::vector<std::string>& files) {
    row = RenameRow{};
    if (files.size() != 1) {
        row.folder = true;
        row.name = row.old_name = std::string(torrent_name);
        return;
    }
    const std::string& path = files.front();
    const std::size_t slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty() || !engine::is_valid_utf8(last)) last = std::string(torrent_name);
    const std::size_t dot = last.rfind('.');
    const bool splits = dot != std::string::npos && dot != 0 && dot + 1 != last.size();
    row.file_mode = true;
    row.entry_index = 0;
    row.name = row.old_name = splits ? last.substr(0, dot) : last;
    row.extension = row.old_extension = splits ? last.substr(dot + 1) : std::string();
    if (slash != std::string::npos && slash > 0) row.parent_folder = path.substr(0, slash);
}

std::string rename_compose(const RenameRow& row) {
    std::string name = trimmed(row.name);
    if (name.empty()) name = row.old_name;
    if (row.folder || !row.file_mode) return name;
    const std::string extension = trimmed(row.extension);
    return extension.empty() ? name : name + "." + extension;
}

std::optional<torrent::TorrentError> rename_name_error(const RenameRow& row) {
    const std::string name = trimmed(row.name);
    return name.empty() ? std::nullopt : torrent::check_name_chars(name, row.folder);
}

std::optional<torrent::TorrentError> rename_ext_error(const RenameRow& row) {
    if (!row.file_mode) return std::nullopt;
    const std::string extension = trimmed(row.extension);
    return extension.empty() ? std::nullopt : torrent::check_name_chars(extension, false);
}

std::optional<torrent::TorrentError> rename_error(const RenameRow& row) {
    if (auto error = rename_name_error(row)) return error;
    if (auto error = rename_ext_error(row)) return error;
    const std::string composed = rename_compose(row);
    if (!composed.empty())
        if (auto error = torrent::check_name_chars(composed, row.folder)) return error;
    if (row.file_mode && row.parent_folder)
        if (auto error = torrent::check_relative_path(joined(row.parent_folder, composed))) return error;
    return std::nullopt;
}

std::optional<std::string> rename_error_text(const RenameRow& row) {
    const auto error = rename_error(row);
    return error ? std::optional(app::errors::torrent_error_text(*error)) : std::nullopt;
}

std::string rename_result(const RenameRow& row) {
    if (!rename_error(row)) return row.file_mode ? joined(row.parent_folder, rename_compose(row)) : rename_compose(row);
    if (!row.file_mode) return row.old_name;
    const std::string old = row.old_extension.empty() ? row.old_name : row.old_name + "." + row.old_extension;
    return joined(row.parent_folder, old);
}

bool rename_box(RenameRow& row, memory::WidgetUi& ui, float x, float y, float name_left, float y_offset,
                bool enabled, bool busy, torrent::TorrentInfo* entry) {
    const theme::Palette& palette = theme::active_palette();
    const float o = y + y_offset;
    const bool name_enabled = enabled && !busy;
    const bool extension_enabled = name_enabled && !row.folder;
    const memory::Rect name_rect = placed({x + name_left, o, x + 468, o + 21});
    const memory::Rect extension_rect = placed({x + 480, o, x + 589, o + 21});
    const auto name = edit_box_padded(ui, name_rect, row.name, name_enabled, false);
    field_label(ui, name.id, x + 11, o + 14, "R&ename", palette.text, name_enabled);
    const bool name_changed = name.changed;
    memory::winui::label(ui, x + 472, o + 14, ".", extension_enabled ? palette.text : palette.text_disabled);
    const bool extension_changed =
        edit_box_padded(ui, extension_rect, row.extension, extension_enabled, false).changed;

    if (name_enabled) {
        const widgets::Painter& painter = ui.painter();
        if (rename_name_error(row)) {
            widgets::paint_error_frame(painter, name_rect);
            if (!row.folder && rename_ext_error(row)) widgets::paint_error_frame(painter, extension_rect);
        } else if (!row.folder && rename_ext_error(row)) {
            widgets::paint_error_frame(painter, extension_rect);
        } else if (rename_error(row)) {
            widgets::paint_error_frame(painter, name_rect);
        }
    }
    if (!enabled || busy || !entry || !(name_changed || extension_changed)) return false;
    const std::string result = rename_result(row);
    entry->name = result;
    if (row.file_mode && row.entry_index < entry->files.size()) entry->files[row.entry_index].path = result;
    return true;
}

}  // namespace harvel::ui::edit::winui
