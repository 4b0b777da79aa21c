#include "model/settings/merge.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/secrets/raw_secrets.h"
#include "model/settings/fault_kind.h"
#include "model/settings/settings_form.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

// Only the members the user changed reach the live object.
void take_edited_members(nlohmann::ordered_json& live, const nlohmann::ordered_json& starting,
                         const nlohmann::ordered_json& edited) {
    for (const auto& [key, value] : edited.items()) {
        const auto before = starting.find(key);
        if (before != starting.end() && *before == value) continue;
        live[key] = value;
    }
}

}  // namespace

Settings merge_settings_edits(const Settings& live, const Settings& starting, const Settings& edited) {
    // Secrets stay as held on the way out and on the way back: the merged
    // form never leaves memory, and a held secret that looks like a stored
    // one ("keychain:…") must not be resolved as one.
    secrets::RawSecrets as_held;
    nlohmann::ordered_json merged = live.to_value();
    const nlohmann::ordered_json before = starting.to_value();
    const nlohmann::ordered_json after = edited.to_value();
    if (!merged.is_object() || !before.is_object() || !after.is_object()) return edited;
    take_edited_members(merged, before, after);
    auto read = settings_from_value(merged);
    if (!read) {
        // Our own writer made every member: a refusal is our fault. The
        // words could quote a value, a secret among them; the kind cannot.
        logging::logger("harvel::model")
            ->error("the merged settings did not read back ({} at byte {}); the edited copy is kept",
                    fault_kind_text(json::error_kind(read.error())), read.error().offset);
        return edited;
    }
    // The strict reader skips members it does not know; a newer build's
    // settings must outlive the options window all the same.
    read->carried = live.carried;
    return std::move(*read);
}

void set_category_folder(Settings& settings, const Category& category, std::optional<std::string> folder) {
    if (category.is_custom()) {
        auto found = std::find_if(settings.custom_categories.begin(), settings.custom_categories.end(),
                                  [&](const CustomCategory& custom) { return custom.id == category.id; });
        if (found == settings.custom_categories.end()) return;
        if (found->folder != folder) found->folder = std::move(folder);
        set_custom_categories(settings.custom_categories);
        return;
    }
    const std::string name = category.english_name();
    std::erase_if(settings.category_dirs, [&](const CategoryFolder& dir) { return std::get<0>(dir) == name; });
    if (folder) settings.category_dirs.emplace_back(name, std::move(*folder));
}

void restore_builtin_categories(Settings& settings) {
    constexpr CategoryKind restored[] = {CategoryKind::Compressed, CategoryKind::Documents, CategoryKind::Music,
                                         CategoryKind::Programs, CategoryKind::Video};
    const auto is_restored = [&](const Category& category) {
        return std::find(std::begin(restored), std::end(restored), category.kind) != std::end(restored);
    };
    std::erase_if(settings.builtin_categories, [&](const BuiltinEdit& edit) { return is_restored(edit.category); });
    std::erase_if(settings.category_dirs, [&](const CategoryFolder& dir) {
        for (const CategoryKind kind : restored)
            if (std::get<0>(dir) == Category{kind, 0}.english_name()) return true;
        return false;
    });
    set_custom_categories(settings.custom_categories);
    set_builtin_edits(settings.builtin_categories);
}

bool remember_category_folder(Settings& settings, const Category& category,
                              const std::optional<std::filesystem::path>& path,
                              const std::filesystem::path& default_folder) {
    if (!path) return false;
    if (*path == category_folder(category, default_folder, settings.category_dirs)) return false;
    set_category_folder(settings, category, engine::utf8_lossy(path->native()));
    return true;
}

void remember_in_history(std::vector<std::string>& history, std::string_view text) {
    const std::string entry(trim_unicode_space(text));
    if (entry.empty()) return;
    std::erase(history, entry);
    history.insert(history.begin(), entry);
    if (history.size() > history_length) history.resize(history_length);
}

}  // namespace harvel::model
