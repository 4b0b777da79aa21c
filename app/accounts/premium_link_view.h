#pragma once
// What the windows and the download start ask of the premium-link
// accounts about one link: which service takes it, under which label, and
// the unlocker of the account that takes it. The view is taken from the
// settings each time it is needed, so the switch and the labels are the
// current ones; the registry is shared.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debrid/account_unlocker.h"
#include "debrid/registry.h"
#include "engine/url.h"
#include "model/settings/settings.h"

namespace harvel::app::accounts {

using AccountOwners = std::vector<std::pair<std::uint64_t, std::string>>;

struct PremiumLinkView {
    debrid::AccountRegistry registry;
    AccountOwners labels;  // (account id, its user)
    bool on = false;       // the user's switch for premium links
};

// The accounts as (id, user) pairs.
AccountOwners account_owners(const std::vector<model::DebridAccount>& accounts);

PremiumLinkView premium_link_view(const debrid::AccountRegistry& registry, const model::Settings& settings);

// None while premium links are off or no account takes the link.
std::optional<std::string> debrid_service_name(const PremiumLinkView& view, const engine::Url& link);
// The service's name, then " (label)" when the taking account has a label,
// the label one left-to-right run.
std::optional<std::string> debrid_service_label(const PremiumLinkView& view, const engine::Url& link);
// None for a download set to go direct, while premium links are off, or
// when no account takes the link.
std::shared_ptr<debrid::AccountUnlocker> debrid_account_for_link(const PremiumLinkView& view, const engine::Url& link,
                                                                 bool direct);

}  // namespace harvel::app::accounts
