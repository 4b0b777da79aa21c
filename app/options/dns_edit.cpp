#include "app/options/dns_edit.h"

#include "app/launch/dns_test_run.h"
#include "engine/dns/dns_provider.h"
#include "i18n/tr.h"

namespace harvel::app::options {

model::DnsFields dns_fields_of(const DnsWindowState& edit) {
    return {.mode = edit.dns_mode,
            .provider = edit.dns_provider,
            .servers = edit.dns_servers,
            .tls_name = edit.dns_tls_name,
            .doh_url = edit.dns_doh_url,
            .nextdns_id = edit.dns_nextdns_id,
            .fallback = edit.dns_fallback};
}

bool dns_way_offered(const DnsWindowState& edit, std::uint8_t how) {
    const engine::DnsProvider* provider = engine::find_dns_provider(edit.dns_provider);
    return provider == nullptr || provider->offers(model::dns_protocol(how).value_or(engine::DnsProtocol::Https));
}

std::string provider_server_text(const DnsWindowState& edit) {
    const engine::DnsProvider* provider = engine::find_dns_provider(edit.dns_provider);
    if (provider == nullptr) return {};
    switch (edit.dns_mode) {
        case model::dns_mode_plain: {
            std::string joined;
            for (const std::string_view address : provider->addresses) {
                if (address.empty()) continue;
                if (!joined.empty()) joined += ", ";
                joined += address;
            }
            return joined;
        }
        case model::dns_mode_tls: return std::string(provider->tls_name);
        default: return std::string(provider->doh_url);
    }
}

bool dns_test_running(const DnsWindowState& edit) { return edit.test && !edit.test->peek().has_value(); }

bool dns_test_enabled(const DnsWindowState& edit, bool choice_valid) {
    return choice_valid && !dns_test_running(edit);
}

void start_dns_test(DnsWindowState& edit, const engine::DnsConfig& choice, const WakeFunction& wake) {
    edit.test = launch::DnsTestSlot::make_empty();
    launch::spawn_dns_test({.choice = choice, .slot = edit.test}, wake);
}

std::optional<DnsResultLine> dns_result_line(const DnsWindowState& edit,
                                             const std::expected<engine::DnsConfig, std::string>& checked) {
    if (!checked) return DnsResultLine{checked.error(), true};
    if (!edit.test) return std::nullopt;
    const std::optional<launch::DnsTestOutcome> outcome = edit.test->peek();
    if (!outcome) return DnsResultLine{i18n::tr("Asking..."), false};
    return DnsResultLine{outcome->text, !outcome->succeeded};
}

}  // namespace harvel::app::options
