/*
 * Decodes the torrent bytes with libtorrent's bdecoder and copies the name strings out of the info
 * dictionary. `read_raw_names` goes from the root to "info", then takes either the "files" list or
 * the single name. Nodes are only views, so the root and the input bytes must stay alive until the
 * strings are copied.
 */
#include "torrent/metainfo/raw_names.h"

#include <libtorrent/bdecode.hpp>
#include <libtorrent/error_code.hpp>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

constexpr std::string_view unnamed_content = "torrent-content";

// The ".utf-8" spelling when the metainfo has one, as the engine prefers it.
lt::bdecode_node preferred(const lt::bdecode_node& dict, const std::string& key, lt::bdecode_node::type_t type) {
    // The type decides, not mere presence: a "path.utf-8" that is a string falls back to a "path"
    // that is a list, and when neither fits the empty node returned tests false.
    const lt::bdecode_node utf8 = dict.dict_find(key + ".utf-8");
    if (utf8.type() == type) return utf8;
    const lt::bdecode_node plain = dict.dict_find(key);
    return plain.type() == type ? plain : lt::bdecode_node();
}

std::string_view text_of(const lt::bdecode_node& node) {
    const auto value = node.string_value();
    return {value.data(), value.size()};
}

// A file without a readable path has no names (the engine's node answers
// list questions only for a list).
FileNames components(const lt::bdecode_node& path) {
    FileNames names;
    if (path.type() != lt::bdecode_node::list_t) return names;
    for (int i = 0; i < path.list_size(); ++i) {
        const lt::bdecode_node part = path.list_at(i);
        // Reading stops at the bad part and keeps what came before: ["a", 7, "c"] gives {"a"},
        // while a bad first part leaves no names.
        if (part.type() != lt::bdecode_node::string_t) break;
        const std::string_view text = text_of(part);
        if (!engine::is_valid_utf8(text)) break;
        names.emplace_back(text);
    }
    return names;
}

bool is_padding(const lt::bdecode_node& file) {
    return file.dict_find_string_value("attr").find('p') != lt::string_view::npos;
}

}  // namespace

std::expected<RawNames, std::string> read_raw_names(std::string_view bytes) {
    lt::error_code error;
    const lt::bdecode_node root = lt::bdecode({bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())}, error);
    if (error) return std::unexpected(error.message());
    if (root.type() != lt::bdecode_node::dict_t) return std::unexpected(std::string("the torrent is not a dictionary"));
    const lt::bdecode_node info = root.dict_find_dict("info");
    if (!info) return std::unexpected(std::string("the torrent has no info dictionary"));
    RawNames raw;
    if (const lt::bdecode_node name = preferred(info, "name", lt::bdecode_node::string_t)) {
        raw.name = std::string(text_of(name));
    }
    const lt::bdecode_node files = info.dict_find_list("files");
    if (!files) {
        if (!raw.name) {
            raw.files.push_back({std::string(unnamed_content)});
        } else if (engine::is_valid_utf8(*raw.name)) {
            raw.files.push_back({*raw.name});
        } else {
            // An entry without names keeps the file in the list, so that `check_file_list` refuses
            // it with `no_name` instead of seeing no file at all.
            raw.files.emplace_back();
        }
        return raw;
    }
    raw.multi_file = true;
    for (int i = 0; i < files.list_size(); ++i) {
        const lt::bdecode_node file = files.list_at(i);
        if (file.type() != lt::bdecode_node::dict_t) return std::unexpected(std::string("a file entry is not a dictionary"));
        // Skipping shifts positions, so an index into `raw.files` is not an index into the
        // metainfo's list.
        if (is_padding(file)) continue;
        raw.files.push_back(components(preferred(file, "path", lt::bdecode_node::list_t)));
    }
    return raw;
}

}  // namespace harvel::torrent
