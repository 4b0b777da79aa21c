#include "nmhost/host_ids.h"

#include <algorithm>

namespace harvel::nmhost {
namespace {

constexpr std::size_t extension_id_length = 32;

}  // namespace

bool is_extension_id(std::string_view id) {
    return id.size() == extension_id_length && std::ranges::all_of(id, [](char c) { return c >= 'a' && c <= 'p'; });
}

std::vector<std::string> chromium_extension_ids() {
    std::vector<std::string> ids{std::string(EXTENSION_ID)};
    for (std::string_view id : {STORE_ID, EDGE_ADDONS_ID, OPERA_ADDONS_ID}) {
        if (is_extension_id(id)) ids.emplace_back(id);
    }
    return ids;
}

std::string extension_origin(std::string_view id) { return "chrome-extension://" + std::string(id) + "/"; }

}  // namespace harvel::nmhost
