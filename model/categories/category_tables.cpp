// The three tables and their locks. Whatever takes more than one lock takes
// them in the order index, custom table, edits table, so no two paths can
// wait on each other; the helpers in the unnamed namespace work on tables
// the caller has already locked and never lock anything themselves.

#include "model/categories/category_tables.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "model/categories/file_types.h"
#include "model/display_texts.h"

namespace harvel::model {
namespace {

constexpr std::array built_in_typed_kinds{CategoryKind::Compressed, CategoryKind::Documents,
                                          CategoryKind::Music,      CategoryKind::Programs,
                                          CategoryKind::Video,      CategoryKind::Torrents};

// The typed keys in lookup order and, for each type, the first of them
// that holds it: exact types by their text, prefixes in order. A name's
// category is the earlier of its exact match and its first prefix match, so
// a lookup hashes one extension and walks only the few prefix types.
struct TypeIndex {
    std::vector<Category> keys;
    std::unordered_map<std::string, std::size_t> exact;  // type → position in `keys`
    std::vector<std::pair<std::string, std::size_t>> prefixes;  // type with its "*"
    std::size_t longest_exact = 0;
};

struct Tables {
    std::shared_mutex index_lock;
    std::optional<TypeIndex> index;  // absent until a lookup after a change
    std::shared_mutex custom_lock;
    std::vector<CustomCategory> custom;
    std::shared_mutex edits_lock;
    std::vector<BuiltinEdit> edits;
    std::atomic<std::uint64_t> changes{0};
};

Tables& tables() {
    static Tables shared;
    return shared;
}

const CustomCategory* find_custom(std::span<const CustomCategory> custom, std::uint32_t id) {
    auto found = std::ranges::find(custom, id, &CustomCategory::id);
    return found == custom.end() ? nullptr : &*found;
}

const BuiltinEdit* find_edit(std::span<const BuiltinEdit> edits, const Category& key) {
    auto found = std::ranges::find(edits, key, &BuiltinEdit::category);
    return found == edits.end() ? nullptr : &*found;
}

bool deleted_in(std::span<const BuiltinEdit> edits, const Category& key) {
    if (key.is_custom()) return false;
    const BuiltinEdit* edit = find_edit(edits, key);
    return edit != nullptr && edit->deleted;
}

std::vector<Category> typed_keys_in(std::span<const CustomCategory> custom, std::span<const BuiltinEdit> edits) {
    std::vector<Category> keys;
    for (CategoryKind kind : built_in_typed_kinds) {
        if (!deleted_in(edits, Category{kind, 0})) keys.push_back(Category{kind, 0});
    }
    for (const CustomCategory& category : custom) keys.push_back(category.key());
    return keys;
}

std::vector<std::string> default_types_in(std::span<const CustomCategory> custom, const Category& key) {
    if (key.is_custom()) {
        const CustomCategory* category = find_custom(custom, key.id);
        return category != nullptr ? parse_category_types(category->types) : std::vector<std::string>{};
    }
    auto shipped = shipped_category_types(key.kind);
    return {shipped.begin(), shipped.end()};
}

std::vector<std::string> types_in(std::span<const CustomCategory> custom, std::span<const BuiltinEdit> edits,
                                  const Category& key) {
    const BuiltinEdit* edit = find_edit(edits, key);
    if (edit != nullptr && edit->types) return parse_category_types(*edit->types);
    return default_types_in(custom, key);
}

TypeIndex build_index(std::span<const CustomCategory> custom, std::span<const BuiltinEdit> edits) {
    TypeIndex index;
    index.keys = typed_keys_in(custom, edits);
    for (std::size_t position = 0; position < index.keys.size(); ++position) {
        for (std::string& type : types_in(custom, edits, index.keys[position])) {
            if (type.ends_with('*')) {
                index.prefixes.emplace_back(std::move(type), position);
                continue;
            }
            index.longest_exact = std::max(index.longest_exact, type.size());
            index.exact.emplace(std::move(type), position);  // an earlier key keeps its claim
        }
    }
    return index;
}

Category look_up(const TypeIndex& index, std::string_view extension) {
    std::size_t first = index.keys.size();
    if (extension.size() <= index.longest_exact) {
        if (auto found = index.exact.find(ascii_lowered(extension)); found != index.exact.end()) first = found->second;
    }
    for (const auto& [type, position] : index.prefixes) {
        if (position >= first) break;
        if (type_claims_extension(type, extension)) {
            first = position;
            break;
        }
    }
    return first < index.keys.size() ? index.keys[first] : Category{};
}

// Runs `read` over both tables under their read locks, custom table first.
template <class Read>
auto with_both_tables(Read read) {
    Tables& shared = tables();
    std::shared_lock custom(shared.custom_lock);
    std::shared_lock edits(shared.edits_lock);
    return read(std::span<const CustomCategory>(shared.custom), std::span<const BuiltinEdit>(shared.edits));
}

template <class Entry>
void replace_table(std::shared_mutex& table_lock, std::vector<Entry>& table, std::span<const Entry> list) {
    Tables& shared = tables();
    std::unique_lock index(shared.index_lock);
    std::unique_lock own(table_lock);
    if (std::ranges::equal(table, list)) return;
    table.assign(list.begin(), list.end());
    shared.index.reset();
    shared.changes.fetch_add(1);
}

}  // namespace

void set_custom_categories(std::span<const CustomCategory> list) {
    Tables& shared = tables();
    replace_table(shared.custom_lock, shared.custom, list);
}

void set_builtin_edits(std::span<const BuiltinEdit> list) {
    Tables& shared = tables();
    replace_table(shared.edits_lock, shared.edits, list);
}

std::uint64_t category_change_count() { return tables().changes.load(); }

std::optional<CustomCategory> custom_category(std::uint32_t id) {
    Tables& shared = tables();
    std::shared_lock lock(shared.custom_lock);
    const CustomCategory* found = find_custom(shared.custom, id);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

std::optional<BuiltinEdit> builtin_edit(const Category& key) {
    Tables& shared = tables();
    std::shared_lock lock(shared.edits_lock);
    const BuiltinEdit* found = find_edit(shared.edits, key);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

bool builtin_deleted(const Category& key) {
    Tables& shared = tables();
    std::shared_lock lock(shared.edits_lock);
    return deleted_in(shared.edits, key);
}

std::vector<Category> typed_category_keys() { return with_both_tables(typed_keys_in); }

std::vector<Category> category_keys() {
    std::vector<Category> keys{Category{}};
    std::ranges::copy(typed_category_keys(), std::back_inserter(keys));
    return keys;
}

std::vector<std::string> default_category_types(const Category& key) {
    Tables& shared = tables();
    std::shared_lock lock(shared.custom_lock);
    return default_types_in(shared.custom, key);
}

std::string default_category_types_text(const Category& key) { return types_text(default_category_types(key)); }

std::vector<std::string> category_types(const Category& key) {
    return with_both_tables([&](auto custom, auto edits) { return types_in(custom, edits, key); });
}

Category category_for_file_name(std::string_view file_name) {
    const auto dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return Category{};
    const std::string_view extension = file_name.substr(dot + 1);

    Tables& shared = tables();
    {
        std::shared_lock read(shared.index_lock);
        if (shared.index) return look_up(*shared.index, extension);
    }
    std::unique_lock write(shared.index_lock);
    // Another caller may have built it between the two locks.
    if (!shared.index) shared.index = with_both_tables(build_index);
    return look_up(*shared.index, extension);
}

}  // namespace harvel::model
