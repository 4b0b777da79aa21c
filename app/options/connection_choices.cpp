#include "app/options/connection_choices.h"

#include <algorithm>

#include "engine/dns/dns_provider.h"
#include "i18n/text_pieces.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "i18n/whole_number.h"
#include "model/network/dns_choice.h"

namespace harvel::app::options {
namespace {

bool has_own_exception(const model::Settings& working, std::string_view host) {
    return std::ranges::any_of(working.conn_exceptions, [host](const model::ConnectionException& entry) {
        return i18n::equals_ignoring_ascii_case(std::get<0>(entry), host);
    });
}

}  // namespace

void cap_to_usual_connections(std::string& connections_text, model::Settings& working) {
    const auto typed = i18n::parse_whole_number(connections_text);
    if (typed && *typed > usual_connections_maximum) connections_text = std::to_string(usual_connections_maximum);
    for (model::ConnectionException& entry : working.conn_exceptions)
        std::get<1>(entry) = std::min(std::get<1>(entry), usual_connections_maximum);
}

ExceptionRows exception_rows(const model::Settings& working,
                             const std::vector<std::pair<std::string, std::uint32_t>>& learned) {
    ExceptionRows out;
    for (const auto& [server, connections] : working.conn_exceptions)
        out.rows.push_back({server, std::to_string(connections)});
    out.own = out.rows.size();
    for (const auto& [host, limit] : learned) {
        if (has_own_exception(working, host)) continue;
        const std::string count = i18n::isolate_ltr(i18n::format_integer(limit));
        out.rows.push_back({host, i18n::format_named(i18n::tr("{n} (auto)"), {{"n", count}})});
    }
    return out;
}

std::optional<std::size_t> valid_exception_selection(const OptionsState& state) {
    if (!state.exceptions_view.selected || *state.exceptions_view.selected >= state.working.conn_exceptions.size())
        return std::nullopt;
    return static_cast<std::size_t>(*state.exceptions_view.selected);
}

void act_on_exceptions(OptionsState& state, const ExceptionsInput& input) {
    if (input.new_clicked) state.sub_window = new_exception();
    const std::optional<std::size_t> selected = valid_exception_selection(state);
    if (!selected) return;
    if (input.delete_clicked || input.delete_pressed) {
        state.working.conn_exceptions.erase(state.working.conn_exceptions.begin() +
                                            static_cast<std::ptrdiff_t>(*selected));
        state.exceptions_view.selected.reset();
        return;
    }
    if (input.edit_clicked || input.activated) {
        if (auto edit = edit_exception(state.working, *selected)) state.sub_window = std::move(*edit);
    }
}

std::vector<std::string> dns_choice_rows() {
    std::vector<std::string> rows{"The system's DNS"};
    for (const engine::DnsProvider& provider : engine::dns_providers()) rows.emplace_back(provider.display_name);
    rows.emplace_back("Another DNS...");
    return rows;
}

std::size_t dns_choice_shown(const model::Settings& working) {
    if (working.dns_mode == 0) return 0;
    const auto providers = engine::dns_providers();
    for (std::size_t i = 0; i < providers.size(); ++i)
        if (providers[i].id == working.dns_provider) return i + 1;
    return providers.size() + 1;
}

bool pick_dns_choice(model::Settings& working, std::size_t index) {
    const auto providers = engine::dns_providers();
    if (index == 0) {
        working.dns_mode = 0;
        return false;
    }
    if (index > providers.size() + 1) return false;
    if (working.dns_mode == 0) working.dns_mode = model::dns_mode_https;
    if (index <= providers.size()) {
        const engine::DnsProvider& provider = providers[index - 1];
        working.dns_provider = std::string(provider.id);
        if (!provider.offers(model::dns_protocol(working.dns_mode).value_or(engine::DnsProtocol::Https))) working.dns_mode = model::dns_mode_https;
    } else {
        working.dns_provider = "custom";
    }
    return true;
}

}  // namespace harvel::app::options
