/*
 * Turns an account's premium state or a failed request into a translated sentence for the user;
 * the three failure overloads all end in the one that takes a plain error and adds the service's
 * display name.
 */
#include "app/accounts/account_texts.h"

#include <variant>

#include "app/errors/error_sentences.h"
#include "i18n/tr.h"

namespace harvel::app::accounts {

namespace {

constexpr std::int64_t seconds_a_day = 86'400;

}  // namespace

std::string account_state_text(const debrid::AccountInfo& info) {
    // The flag has three values: unset, false and true. The unset case must go first, because the
    // next line dereferences it.
    if (!info.premium) return i18n::tr("the service doesn't say whether it is premium");
    if (!*info.premium) return i18n::tr("free account: links need premium");
    if (!info.premium_left) return i18n::tr("premium");
    // The count is taken as seconds and cut to whole days: 172,799 gives 1, and anything under
    // 86,400 gives 0.
    const std::string days = std::to_string(info.premium_left->count() / seconds_a_day);
    return i18n::format_named(i18n::tr("premium, {days} days left"), {{"days", days}});
}

std::string account_error_text(model::ServiceKind kind,
                               const std::optional<debrid::DebridError>& error) {
    if (!error) return i18n::tr("not supported by this service");
    return account_error_text(kind, *error);
}

std::string account_error_text(model::ServiceKind kind, const debrid::DebridError& error) {
    return errors::debrid_error_text(model::service_display_name(kind), error);
}

std::string account_error_text(model::ServiceKind kind, const debrid::Failure& failure) {
    const auto* error = std::get_if<debrid::DebridError>(&failure);
    // A failure that holds another alternative becomes an empty optional, which gives the "not
    // supported" sentence.
    return account_error_text(kind, error ? std::optional(*error) : std::nullopt);
}

}  // namespace harvel::app::accounts
