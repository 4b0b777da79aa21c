#pragma once
// What the texts of an add request become before a row is made of it:
// its address, the address the browser ended at, its category and queue
// by name, and the folder it is saved in. Every reading is strict: a
// category or queue name matches byte for byte or not at all.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/url.h"
#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/categories/category_folders.h"
#include "model/records/queue.h"

namespace harvel::model {

// Trimmed and parsed; kept only for the schemes the engine downloads.
std::optional<engine::Url> read_request_address(const std::optional<std::string>& text);

// Why `read_request_address` gives nothing for the text, in the words the
// asker is answered with: an empty address, one with no host, or one the
// engine does not download.
std::string_view request_address_refusal(const std::optional<std::string>& text);

// Parsed as it stands, without trimming.
std::optional<engine::Url> read_final_address(const std::optional<std::string>& text);

// Whether the address the browser ended at is a torrent's, by its path or
// the request's name and content type.
bool final_address_is_torrent(const std::optional<engine::Url>& final_address, const ipc::IpcRequest& request);

// The first category, General first, whose English name is the text in
// any case, or whose label is the text lower-cased (`category_by_name`).
std::optional<Category> read_request_category(const std::optional<std::string>& text);

// The position of the first queue of that name.
std::optional<std::size_t> read_request_queue(const std::optional<std::string>& text,
                                              std::span<const Queue> queues);

// The request's folder when it is an absolute path without ".." parts (a
// browser's or another program's folder is never taken relative to ours),
// else the category's folder.
std::filesystem::path read_request_folder(const std::optional<std::string>& dir, const Category& category,
                                          const std::filesystem::path& default_folder,
                                          std::span<const CategoryDir> category_dirs);

}  // namespace harvel::model
