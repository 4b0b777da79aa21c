// AllDebrid's error codes, the magnets' one-or-many reading and the file
// tree's flattening.

#include "debrid/services/alldebrid/records.h"

#include <array>

#include "debrid/code_table.h"

#include "json/value_replay.h"

namespace harvel::debrid::alldebrid {

namespace {

constexpr std::array<CodeRow, 28> code_table{{
    {"AUTH_MISSING_AGENT", ErrorKind::SignIn},
    {"AUTH_BAD_AGENT", ErrorKind::SignIn},
    {"AUTH_MISSING_APIKEY", ErrorKind::SignIn},
    {"AUTH_BAD_APIKEY", ErrorKind::SignIn},
    {"AUTH_BLOCKED", ErrorKind::NeedsApproval},
    {"AUTH_USER_BANNED", ErrorKind::AccountBlocked},
    {"ACCOUNT_INVALID", ErrorKind::AccountBlocked},
    {"MUST_BE_PREMIUM", ErrorKind::NotPremium},
    {"FREE_TRIAL_LIMIT_REACHED", ErrorKind::NotPremium},
    {"MAGNET_MUST_BE_PREMIUM", ErrorKind::NotPremium},
    {"LINK_HOST_UNAVAILABLE", ErrorKind::HostDown},
    {"LINK_TEMPORARY_UNAVAILABLE", ErrorKind::HostDown},
    {"LINK_HOST_FULL", ErrorKind::HostDown},
    {"LINK_HOST_LIMIT_REACHED", ErrorKind::LimitReached},
    {"MAGNET_TOO_MANY", ErrorKind::LimitReached},
    {"LINK_TOO_MANY_DOWNLOADS", ErrorKind::TooManyActive},
    {"MAGNET_TOO_MANY_ACTIVE", ErrorKind::TooManyActive},
    {"NO_SERVER", ErrorKind::IpRefused},
    {"MAGNET_NO_SERVER", ErrorKind::IpRefused},
    {"LINK_DOWN", ErrorKind::FileUnavailable},
    {"MAGNET_INVALID_ID", ErrorKind::FileUnavailable},
    {"LINK_PASS_PROTECTED", ErrorKind::PasswordNeeded},
    {"GENERIC", ErrorKind::ServiceDown},
    {"MAINTENANCE", ErrorKind::ServiceDown},
    {"LINK_ERROR", ErrorKind::ServiceDown},
    {"DELAYED_INVALID_ID", ErrorKind::ServiceDown},
    {"LINK_NOT_SUPPORTED", std::nullopt},
    {"LINK_HOST_NOT_SUPPORTED", std::nullopt},
}};

void flatten_into(std::vector<FlatFile>& files, const std::vector<AdNode>& nodes, const std::string& folder) {
    for (const AdNode& node : nodes) {
        std::string path = folder.empty() ? node.n : folder + "/" + node.n;
        if (node.l) {
            files.push_back(FlatFile{.path = std::move(path), .link = *node.l, .size = node.s});
        } else {
            flatten_into(files, node.e, path);
        }
    }
}

}  // namespace

Failure alldebrid_error_kind(std::string_view code, std::string_view message) {
    return failure_by_code(code_table, code, message);
}

json::JsonRead<OneOrMany> read_one_or_many(const json::JsonNode& node) {
    OneOrMany read;
    auto list = json::sink_for(read.statuses);
    if (json::read_node(node, *list)) return read;
    read = OneOrMany{.statuses = {Status{}}, .single = true};
    auto one = json::sink_for(read.statuses.front());
    if (json::read_node(node, *one)) return read;
    return std::unexpected(json::JsonReadError{"data did not match any variant of untagged enum OneOrMany", node.at});
}

std::vector<FlatFile> flatten_alldebrid_nodes(const std::vector<AdNode>& nodes) {
    std::vector<FlatFile> files;
    flatten_into(files, nodes, {});
    return files;
}

}  // namespace harvel::debrid::alldebrid
