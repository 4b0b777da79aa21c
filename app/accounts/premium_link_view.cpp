/*
 * Answers questions about a single link from a snapshot of the switch and the account labels plus
 * a registry handle. Both name look-ups go through one helper that honours the switch, while the
 * unlocker look-up tests the switch itself and also the download's own wish to go direct. The
 * registry knows accounts by id, so the label is found by matching that id against the snapshot.
 */
#include "app/accounts/premium_link_view.h"

#include <algorithm>

#include "i18n/bidi.h"

namespace harvel::app::accounts {
namespace {

std::optional<debrid::AccountMatch> taking_account(const PremiumLinkView& view, const engine::Url& link) {
    if (!view.on) return std::nullopt;
    return view.registry.account_for_link(link);
}

}  // namespace

// Accounts that are switched off are listed too; they do no harm, as an entry is used only when
// its id is the one the registry matched.
AccountOwners account_owners(const std::vector<model::DebridAccount>& accounts) {
    AccountOwners owners;
    owners.reserve(accounts.size());
    for (const auto& account : accounts) owners.emplace_back(account.id, account.user);
    return owners;
}

PremiumLinkView premium_link_view(const debrid::AccountRegistry& registry, const model::Settings& settings) {
    return PremiumLinkView{registry, account_owners(settings.debrid_accounts), settings.debrid_on};
}

std::optional<std::string> debrid_service_name(const PremiumLinkView& view, const engine::Url& link) {
    const auto match = taking_account(view, link);
    if (!match) return std::nullopt;
    return std::string(model::service_display_name(match->kind));
}

std::optional<std::string> debrid_service_label(const PremiumLinkView& view, const engine::Url& link) {
    const auto match = taking_account(view, link);
    if (!match) return std::nullopt;
    std::string label(model::service_display_name(match->kind));
    // The id decides, not the service, so two accounts at one service keep their own labels. An id
    // with no entry, or an empty user, leaves the service's name alone.
    const auto owner = std::find_if(view.labels.begin(), view.labels.end(),
                                    [&](const auto& entry) { return entry.first == match->id; });
    if (owner != view.labels.end() && !owner->second.empty())
        label += " (" + i18n::isolate_ltr(owner->second) + ")";
    return label;
}

std::shared_ptr<debrid::AccountUnlocker> debrid_account_for_link(const PremiumLinkView& view, const engine::Url& link,
                                                                 bool direct) {
    if (direct || !view.on) return nullptr;
    return debrid::client_for_link(view.registry, link);
}

}  // namespace harvel::app::accounts
