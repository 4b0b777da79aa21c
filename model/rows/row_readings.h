#pragma once
// What the application reads out of a row: the page a row came from.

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

// A video or gallery row's own address; else the row's page, its origin
// request's referer, its stored referer, the first that is present; none
// when that one is empty.
std::optional<std::string> page_address(const Item& row);

}  // namespace harvel::model
