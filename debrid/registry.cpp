// Matching links to accounts by their host lists, and keeping clients
// (with their tokens) across a change of the account list.

#include "debrid/registry.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "i18n/text_pieces.h"

namespace harvel::debrid {

// The other methods dereference both pointers unchecked, so both lists exist, empty, from the
// start.
AccountRegistry::AccountRegistry() : clients_(std::make_shared<Clients>()), hosts_(std::make_shared<Hosts>()) {}

void AccountRegistry::set_accounts(const std::vector<ServiceAccount>& accounts,
                                   const std::shared_ptr<ServiceContext>& context) {
    // Held for the whole rebuild, so a reader sees either the old list or the finished new one.
    std::unique_lock clients_lock(clients_->mutex);
    std::vector<std::shared_ptr<ServiceClient>> fresh;
    std::set<std::uint64_t> ids;
    for (const ServiceAccount& account : accounts) {
        // Contexts compare by pointer. A changed credential fails the match, so a token obtained
        // with the old one is not carried over.
        const auto kept = std::find_if(clients_->list.begin(), clients_->list.end(), [&](const auto& client) {
            return client->account().id == account.id && client->account().credential == account.credential &&
                   client->context() == context;
        });
        fresh.push_back(kept != clients_->list.end() ? *kept : std::make_shared<ServiceClient>(account, context));
        ids.insert(account.id);
    }
    {
        // Taken inside the client lock, the same order as in account_for_link; the reverse order
        // in one of them could deadlock the two.
        std::unique_lock hosts_lock(hosts_->mutex);
        std::erase_if(hosts_->lists, [&](const auto& entry) { return !ids.contains(entry.first); });
    }
    clients_->list = std::move(fresh);
}

// Replaces the account's whole list. An id without a client is stored too but matches nothing,
// since account_for_link walks the clients.
void AccountRegistry::set_hosts(std::uint64_t id, std::vector<std::string> hosts) {
    std::unique_lock lock(hosts_->mutex);
    hosts_->lists[id] = std::move(hosts);
}

std::string normalized_host(std::string_view host) {
    while (host.ends_with('.')) host.remove_suffix(1);
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower.starts_with("www.")) lower.erase(0, 4);
    return lower;
}

bool host_entry_takes(std::string_view entry, std::string_view normalized) {
    const std::string name = normalized_host(i18n::trim_unicode_space(entry));
    // A blank or dots-only entry takes nothing; without this it would equal a host that normalizes
    // to empty.
    if (name.empty()) return false;
    if (normalized == name) return true;
    // The size test keeps the index valid, and the dot test keeps to whole labels. For entry
    // "example.com" (11), "cdn.example.com" (15) has '.' at index 3 and is taken; "myexample.com"
    // (13) has 'y' at index 1 and is refused.
    return normalized.size() > name.size() && normalized.ends_with(name) &&
           normalized[normalized.size() - name.size() - 1] == '.';
}

std::optional<AccountMatch> AccountRegistry::account_for_link(const engine::Url& link) const {
    if ((link.scheme() != "http" && link.scheme() != "https") || link.host().empty()) return std::nullopt;
    const std::string host = normalized_host(link.host());
    std::shared_lock clients_lock(clients_->mutex);
    std::shared_lock hosts_lock(hosts_->mutex);
    for (const auto& client : clients_->list) {
        const auto found = hosts_->lists.find(client->account().id);
        // No host list stored yet: the account is passed over and a later one may match.
        if (found == hosts_->lists.end()) continue;
        if (std::any_of(found->second.begin(), found->second.end(),
                        [&](const std::string& entry) { return host_entry_takes(entry, host); }))
            return AccountMatch{client->account().id, client->account().kind};
    }
    return std::nullopt;
}

std::optional<AccountMatch> AccountRegistry::first_torrent_account() const {
    std::shared_lock lock(clients_->mutex);
    for (const auto& client : clients_->list)
        if (service_traits(client->account().kind).takes_torrents)
            return AccountMatch{client->account().id, client->account().kind};
    return std::nullopt;
}

// The returned pointer keeps the client alive even if set_accounts drops it meanwhile; an unknown
// id gives null.
std::shared_ptr<ServiceClient> AccountRegistry::client_by_account(std::uint64_t id) const {
    std::shared_lock lock(clients_->mutex);
    for (const auto& client : clients_->list)
        if (client->account().id == id) return client;
    return nullptr;
}

std::vector<std::shared_ptr<ServiceClient>> AccountRegistry::clients() const {
    std::shared_lock lock(clients_->mutex);
    return clients_->list;
}

}  // namespace harvel::debrid
