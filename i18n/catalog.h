#pragma once
// The process's set of translation catalogues: English (the language of the
// source texts), a pseudo locale that brackets every text, and one locale per
// embedded catalogue. A locale's rows are parsed on its first lookup, so a
// run in English parses nothing. Every lookup takes the locale index.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "i18n/number_format.h"
#include "i18n/plural_rules.h"

namespace harvel::i18n {

// The texts are borrowed for the life of the catalogue.
struct CatalogSource {
    std::string code{};  // a locale code such as "fa" or "pt-br"
    std::string_view common{};
    std::string_view app{};
};

struct LookupKey {
    std::string_view context;
    std::string_view source;
};

inline constexpr std::size_t english_locale = 0;
inline constexpr std::size_t pseudo_locale = 1;

class Catalog {
public:
    struct Built;
    // `auto_codes`: the codes that may be chosen from a system language.
    static Built build(std::span<const CatalogSource> sources,
                       std::span<const std::string> auto_codes);
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    std::size_t locale_count() const { return locales_.size(); }

    // Locale choice.
    // (accepted, index): English is always accepted, pseudo never, an
    // embedded locale when it may be chosen automatically.
    std::pair<bool, std::size_t> find_locale(std::string_view code) const;
    std::optional<std::size_t> choose_locale(std::string_view tag) const;
    // From the system's preferred languages, chosen on the first call.
    std::size_t default_locale() const;
    // The first language that chooses a locale decides; English otherwise.
    std::size_t default_locale_for(std::span<const std::string> languages) const;
    // "en" for an index beyond the list.
    std::string_view locale_code(std::size_t index) const;
    bool is_rtl(std::size_t index) const;

    // Lookups. Returned views stay valid as long as the catalogue, or are
    // the caller's own source text.
    std::string_view translate(std::size_t index, std::string_view source) const;
    std::string_view translate_ctx(std::size_t index, std::string_view context,
                                   std::string_view source) const;
    std::optional<std::string_view> lookup_ctx(std::size_t index, std::string_view context,
                                               std::string_view source) const;
    std::optional<std::string_view> lookup(std::size_t index, std::span<const LookupKey> keys) const;
    std::string translate_plural(std::size_t index, std::uint64_t count, std::string_view singular,
                                 std::string_view plural) const;
    std::string plural_text(std::size_t index, const PluralOperands* operands, bool count_is_one,
                            std::string_view count_text, std::string_view singular,
                            std::string_view plural) const;
    // `unit`: the English unit text such as "{n} KB", looked up as "unit".
    std::string format_unit(std::size_t index, double value, std::uint16_t digits,
                            std::string_view unit) const;
    std::string_view pseudo_translate(std::string_view source) const;

    // Made on first use: by the maker last given, else from the system's
    // regional preferences. Building one reads the locale data, which a
    // run that writes no number never needs.
    SharedNumberFormat number_format() const;
    void set_number_format_maker(std::function<SharedNumberFormat()> make);

    // One locale as the catalogue keeps it (i18n/detail/catalog_locale.h).
    struct Locale;

private:
    Catalog();
    const Locale* parsed_locale(std::size_t index) const;

    std::vector<std::unique_ptr<Locale>> locales_;
    mutable std::mutex pseudo_mutex_;
    mutable std::unordered_map<std::string, std::string> pseudo_cache_;
    mutable std::once_flag default_once_;
    mutable std::size_t default_index_ = english_locale;
    mutable std::shared_mutex number_mutex_;
    mutable SharedNumberFormat number_format_;
    std::function<SharedNumberFormat()> make_number_format_;
};

struct Catalog::Built {
    std::unique_ptr<Catalog> catalog{};
    std::vector<std::string> warnings{};  // in the order they were made
};

// "⟦" and "⟧" around every line of the text.
std::string pseudo_marks(std::string_view text);

}  // namespace harvel::i18n
