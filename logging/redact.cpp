#include "logging/redact.h"

#include <algorithm>
#include <array>

namespace harvel::logging {
namespace {

constexpr std::string_view hidden = "***";

constexpr std::array<std::string_view, 7> secret_parameters{
    "token", "access_token", "auth", "auth_token", "apikey", "api_key", "password"};

// Where an address stops inside running text.
bool ends_address(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == '<' ||
           c == '>';
}

bool ends_authority(char c) { return ends_address(c) || c == '/' || c == '?' || c == '#'; }

bool ends_query_value(char c) { return ends_address(c) || c == '&' || c == '#'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_secret_parameter(std::string_view name) {
    for (const std::string_view secret : secret_parameters) {
        if (name.size() != secret.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = ascii_lower(name[i]) == secret[i];
        if (same) return true;
    }
    return false;
}

// "scheme://user:password@host": the password, wherever "://" stands.
std::string without_passwords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t mark = text.find("://"); mark != std::string_view::npos;
         mark = text.find("://", std::max(mark + 3, copied))) {
        const std::size_t start = mark + 3;
        std::size_t end = start;
        while (end < text.size() && !ends_authority(text[end])) ++end;
        const std::size_t at = text.substr(start, end - start).rfind('@');
        if (at == std::string_view::npos) continue;
        const std::size_t colon = text.substr(start, at).find(':');
        if (colon == std::string_view::npos || colon + 1 == at) continue;
        out.append(text.substr(copied, start + colon + 1 - copied));
        out += hidden;
        copied = start + at;
    }
    out.append(text.substr(copied));
    return out;
}

// "?name=value" and "&name=value" with a secret name: the value.
std::string without_secret_values(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '?' && text[i] != '&') continue;
        const std::size_t name_start = i + 1;
        std::size_t equals = name_start;
        while (equals < text.size() && text[equals] != '=' && !ends_query_value(text[equals]) &&
               text[equals] != '?') {
            ++equals;
        }
        if (equals == text.size() || text[equals] != '=') continue;
        if (!is_secret_parameter(text.substr(name_start, equals - name_start))) continue;
        std::size_t value_end = equals + 1;
        while (value_end < text.size() && !ends_query_value(text[value_end])) ++value_end;
        if (value_end == equals + 1) continue;
        out.append(text.substr(copied, equals + 1 - copied));
        out += hidden;
        copied = value_end;
        i = value_end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace

std::string redact_secrets(std::string_view message) {
    return without_secret_values(without_passwords(message));
}

}  // namespace harvel::logging
