/*
 * Decides when the typed name becomes a `Rename`. `rename_text_changed` stamps the time of the
 * last change and `rename_wait` counts from it on later frames, while Confirm or closing cuts the
 * wait short; these routes end in `commit`. The checked text is compared with `rename_applied`,
 * the name last taken from the row or handed over, to tell whether there is anything new to send.
 */
#include "app/progress/rename_field.h"

#include <utility>

namespace harvel::app::progress {
namespace {

void commit(ProgressWindow& window, std::optional<std::string> name) {
    // Copied before the name is moved away below. Once `pending_rename` is taken,
    // `sync_rename_field` compares this with the row's name, and a row that differs puts its own
    // name back in the field.
    window.rename_applied = name;
    window.rename_deadline.reset();
    window.rename_saved = name.has_value();
    window.pending_rename = Rename{std::move(name)};
}

bool has_text(std::string_view text) { return text.find_first_not_of(" \t\r\n") != std::string_view::npos; }

}  // namespace

RenameCheck check_rename_text(std::string_view text) {
    const NameCheck checked = check_new_name(text);
    if (const auto* name = std::get_if<std::string>(&checked)) return {*name, std::nullopt};
    if (const auto* problem = std::get_if<NameProblem>(&checked)) return {std::nullopt, *problem};
    return {};
}

void sync_rename_field(ProgressWindow& window, const std::optional<std::string>& row_name) {
    // Without this the row's older name would overwrite a typed one that is still on its way.
    if (window.rename_deadline || window.pending_rename) return;
    if (window.rename_loaded && row_name == window.rename_applied) return;
    window.rename_loaded = true;
    window.rename_applied = row_name;
    window.rename_text = row_name.value_or(std::string());
    window.rename_saved = row_name.has_value();
}

void rename_text_changed(ProgressWindow& window, double now) {
    const RenameCheck checked = check_rename_text(window.rename_text);
    if (!checked.valid()) {
        window.rename_saved = false;
        // Ends the wait an earlier valid text started, so only a later valid change starts one
        // again.
        window.rename_deadline.reset();
    } else if (checked.name == window.rename_applied) {
        window.rename_deadline.reset();
        window.rename_saved = window.rename_applied.has_value();
    } else {
        window.rename_saved = false;
        // Each change restarts the delay: changed at 10 and again at 12, the name is due at 15.
        window.rename_deadline = now;
    }
}

std::optional<double> rename_wait(ProgressWindow& window, double now) {
    if (!window.rename_deadline) return std::nullopt;
    RenameCheck checked = check_rename_text(window.rename_text);
    if (!checked.valid()) {
        window.rename_deadline.reset();
        return std::nullopt;
    }
    if (checked.name == window.rename_applied) {
        window.rename_deadline.reset();
        window.rename_saved = window.rename_applied.has_value();
        return std::nullopt;
    }
    // Changed at 10 and asked at 12, 2 s have passed and 1 is returned; at 13 the name is
    // committed.
    const double waited = now - *window.rename_deadline;
    if (waited >= rename_delay) {
        commit(window, std::move(checked.name));
        return std::nullopt;
    }
    return rename_delay - waited;
}

bool rename_confirm_enabled(const ProgressWindow& window, bool field_enabled) {
    if (!field_enabled) return false;
    const RenameCheck checked = check_rename_text(window.rename_text);
    if (!checked.valid()) return false;
    if (checked.name != window.rename_applied) return true;
    // An empty field with no name applied counts as equal too; `has_text` keeps Confirm off there.
    return has_text(window.rename_text) && !window.rename_saved;
}

bool commit_rename_now(ProgressWindow& window, bool field_enabled) {
    if (!rename_confirm_enabled(window, field_enabled)) return false;
    // Clears the deadline and marks a name as saved, so losing the focus right after Enter does
    // not commit it twice.
    commit(window, check_rename_text(window.rename_text).name);
    return true;
}

void commit_waiting_rename(ProgressWindow& window) {
    if (!window.rename_deadline) return;
    RenameCheck checked = check_rename_text(window.rename_text);
    if (checked.valid() && checked.name != window.rename_applied) {
        commit(window, std::move(checked.name));
    } else {
        window.rename_deadline.reset();
    }
}

}  // namespace harvel::app::progress
