#pragma once
// What the application reads out of a row: the fields the queue runner
// copies before it lets go of the list, the page a row came from, and
// the small optional readings behind menu actions and file pickers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/hash.h"
#include "engine/url.h"
#include "ipc/request.h"
#include "model/records/item.h"

namespace harvel::model {

// A row's fields the queue runner starts it with.
struct RunFields {
    engine::Url address;
    std::optional<RowLogin> own_login;  // comes before the settings' login for the site
    ipc::IpcRequest origin;
    std::optional<std::uint64_t> own_limit;
    std::optional<engine::Hash> checksum;
    bool direct = false;

    bool operator==(const RunFields&) const = default;
};

std::optional<RunFields> run_fields(std::span<const Item> list, std::uint64_t id);

// A video or gallery row's own address; else the row's page, its origin
// request's referer, its stored referer, the first that is present; none
// when that one is empty.
std::optional<std::string> page_address(const Item& row);

std::optional<std::filesystem::path> parent_folder(const std::optional<std::filesystem::path>& path);

}  // namespace harvel::model
