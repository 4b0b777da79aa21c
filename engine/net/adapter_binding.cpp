// Finding the choice among the adapters by one of its addresses or by its
// name without ASCII case; a global IPv6 address preferred to a local one.

#include "engine/net/adapter_binding.h"

#include <algorithm>

namespace harvel::engine {
namespace {

constexpr std::string_view blanks = " \t\n\v\f\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A-Z fold: a name with an accented capital is not found by its
// lower-case form.
bool same_name_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

template <typename List, typename Address>
bool holds(const List& list, const Address& wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

bool adapter_has(const NetAdapter& adapter, const asio::ip::address& wanted) {
    if (wanted.is_v4() && holds(adapter.ipv4, wanted.to_v4())) return true;
    if (wanted.is_v6() && holds(adapter.ipv6, wanted.to_v6())) return true;
    return holds(adapter.link_local, wanted);
}

AdapterBinding bound_by_address(const NetAdapter& adapter, const asio::ip::address& chosen) {
    BoundAdapter record{
        .label = adapter.name + " (" + chosen.to_string() + ")",
        .name = adapter.name,
        .index = adapter.index,
    };
    if (chosen.is_v4()) {
        record.ipv4 = chosen.to_v4();
    } else {
        record.ipv6 = chosen.to_v6();
    }
    return AdapterBinding::bound(std::move(record));
}

// Unique local addresses only reach the local site, so a global one is
// preferred when the adapter has one.
std::optional<asio::ip::address_v6> preferred_ipv6(const NetAdapter& adapter) {
    if (adapter.ipv6.empty()) return std::nullopt;
    for (const auto& address : adapter.ipv6) {
        if (!is_unique_local(address)) return address;
    }
    return adapter.ipv6.front();
}

AdapterBinding bound_by_name(const NetAdapter& adapter) {
    if (adapter.ipv4.empty() && adapter.ipv6.empty()) return AdapterBinding::missing(adapter.name);
    BoundAdapter record{
        .label = adapter.name,
        .name = adapter.name,
        .index = adapter.index,
        .ipv6 = preferred_ipv6(adapter),
    };
    if (!adapter.ipv4.empty()) record.ipv4 = adapter.ipv4.front();
    return AdapterBinding::bound(std::move(record));
}

}  // namespace

std::optional<IpFamily> local_family(const BoundAdapter& adapter) {
    if (adapter.ipv4) return IpFamily::V4;
    if (adapter.ipv6) return IpFamily::V6;
    return std::nullopt;
}

bool AdapterBinding::Bound::operator==(const Bound& other) const {
    if (adapter == other.adapter) return true;
    return adapter && other.adapter && *adapter == *other.adapter;
}

AdapterBinding AdapterBinding::missing(std::string name) {
    return AdapterBinding{Missing{std::move(name)}};
}

AdapterBinding AdapterBinding::bound(BoundAdapter adapter) {
    return AdapterBinding{Bound{std::make_shared<const BoundAdapter>(std::move(adapter))}};
}

const BoundAdapter* AdapterBinding::bound_adapter() const {
    const auto* bound = std::get_if<Bound>(&state);
    return bound ? bound->adapter.get() : nullptr;
}

std::optional<std::string> AdapterBinding::name() const {
    if (const auto* missing = std::get_if<Missing>(&state)) return missing->name;
    if (const auto* adapter = bound_adapter()) return adapter->label;
    return std::nullopt;
}

AdapterBinding find_adapter(std::string_view choice, std::span<const NetAdapter> adapters) {
    const std::string_view wanted = trimmed(choice);
    if (wanted.empty()) return AdapterBinding::none();
    if (const auto address = parse_ip(wanted)) {
        for (const NetAdapter& adapter : adapters) {
            if (adapter_has(adapter, *address)) return bound_by_address(adapter, *address);
        }
    } else {
        for (const NetAdapter& adapter : adapters) {
            if (same_name_ignoring_ascii_case(adapter.name, wanted)) return bound_by_name(adapter);
        }
    }
    return AdapterBinding::missing(std::string(wanted));
}

}  // namespace harvel::engine
