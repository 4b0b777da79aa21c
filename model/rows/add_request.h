#pragma once
// An add request read into a new row, in the one order every source of
// requests (the browser, the command line, the automation channel) goes
// through: torrent source, address, final address, torrent link,
// duplicate check, file name, category, queue, folder.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "engine/url.h"
#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/records/item.h"
#include "model/records/queue.h"
#include "model/rows/duplicate_check.h"
#include "model/settings/settings.h"

namespace harvel::model {

// What the request is read against.
struct AddContext {
    std::span<const Item> list;
    std::span<const Queue> queues;
    const Settings& settings;
    std::filesystem::path default_folder;
    bool& second_run;  // the duplicate dialog's one-shot mark
    const AddressIndex* index = nullptr;  // a batch's index of `list`
};

// A magnet link, a .torrent file or a torrent's web address: the torrent
// path takes it from here.
struct ToTorrent {
    std::string source;

    bool operator==(const ToTorrent&) const = default;
};

struct NewRow {
    engine::Url address;
    std::optional<engine::Url> final_address;
    std::string file_name;
    Category category;
    std::optional<std::size_t> queue;  // position in the queue list
    std::filesystem::path folder;
    std::filesystem::path dest;         // inside `folder`
    std::optional<RowRemoval> replaces;  // removed before the row is added
    std::optional<std::uint64_t> duplicate_of;  // a row already holding the address

    bool operator==(const NewRow&) const = default;
};

enum class NotAdded : std::uint8_t {
    NoAddress,     // no address the engine downloads
    PathNotUtf8,   // a folder or name no stored row can hold
};

// The duplicate check dealt with the request (a question, or the existing
// row opened).
struct HandledAsDuplicate {
    DuplicateVerdict verdict;

    bool operator==(const HandledAsDuplicate&) const = default;
};

using AddPlan = std::variant<ToTorrent, NewRow, NotAdded, HandledAsDuplicate>;

AddPlan plan_add(const ipc::IpcRequest& request, const AddContext& context);

}  // namespace harvel::model
