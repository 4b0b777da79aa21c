// The credential's alternatives by index, in the order of their kinds.

#include "model/settings/credential.h"

#include "json/record_writer.h"

namespace harvel::json {

namespace {

// The index is a template argument because the sink's type depends on it, so the run-time choice
// has to be made in the switch below.
template <std::size_t Index>
std::unique_ptr<RecordSinkBase> chosen(model::Credential& credential) {
    // `emplace` drops whatever the variant held and returns the new, empty alternative, which the
    // sink is then given to fill.
    return std::make_unique<RecordSink<std::variant_alternative_t<Index, model::Credential>>>(
        credential.emplace<Index>());
}

}  // namespace

std::unique_ptr<RecordSinkBase> TaggedChoice<model::Credential>::alternative(model::Credential& credential,
                                                                             std::size_t index) {
    switch (index) {
        case 0: return chosen<0>(credential);
        case 1: return chosen<1>(credential);
        // The login: `names` holds three words, so the last index is 2.
        default: return chosen<2>(credential);
    }
}

}  // namespace harvel::json

namespace harvel::model {

std::string credential_text(const Credential& credential) {
    std::string out;
    json::CompactWriter writer(out);
    writer.begin_object();
    writer.key(json::TaggedChoice<Credential>::tag);
    // `index()` follows the variant's type order, which `names` must match: an `OauthCredential`
    // has index 1 and is written as "oauth".
    writer.string(json::TaggedChoice<Credential>::names[credential.index()]);
    std::visit([&](const auto& alternative) { json::write_members(writer, alternative); }, credential);
    writer.end_object();
    return out;
}

json::JsonRead<Credential> read_credential(std::string_view text) {
    Credential credential;
    json::TaggedChoiceSink<Credential> sink(credential);
    // On failure the half-filled credential is dropped and only the error goes back.
    if (auto read = json::read_json(text, sink); !read) return std::unexpected(std::move(read.error()));
    return credential;
}

std::optional<AccountCredential> credential_from_account(const DebridAccount& account) {
    auto credential = read_credential(account.secret);
    // An account without a secret ends here too, since the empty text is not JSON.
    if (!credential) return std::nullopt;
    return AccountCredential{std::move(*credential), account.id, account.service};
}

}  // namespace harvel::model
