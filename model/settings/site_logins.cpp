#include "model/settings/site_logins.h"

#include <tuple>

#include "json/container_sinks.h"
#include "json/value_replay.h"
#include "model/secrets/secret_text.h"
#include "model/secrets/stored_secret.h"

namespace harvel::model {

json::JsonRead<std::vector<SiteLogin>> read_site_logins(const json::JsonNode& node) {
    std::vector<std::tuple<std::string, std::string, std::string>> entries;
    auto sink = json::sink_for(entries);
    if (auto read = json::read_node(node, *sink); !read) return std::unexpected(std::move(read.error()));
    std::vector<SiteLogin> logins;
    logins.reserve(entries.size());
    for (auto& [site, user, stored] : entries) {
        logins.push_back(SiteLogin{std::move(site), std::move(user), secrets::resolve_secret(stored)});
    }
    return logins;
}

void write_site_logins(json::CompactWriter& writer, const std::vector<SiteLogin>& logins) {
    writer.begin_array();
    for (const SiteLogin& login : logins) {
        writer.begin_array();
        writer.string(login.site);
        writer.string(login.user);
        secrets::write_secret_text(writer, login.password);
        writer.end_array();
    }
    writer.end_array();
}

}  // namespace harvel::model
