#pragma once
// A locale's cardinal plural rules from the locale data, and the plural
// categories its whole numbers fall into: how many forms an "@plural" row of
// that locale must have, and in which order they stand.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/number_format.h"

namespace harvel::i18n {

// The operands a rule looks at come from the number as written: 1 and 1.0
// may fall into different categories.
struct PluralOperands {
    DecimalNumber number;
    static PluralOperands of(std::uint64_t count) { return {DecimalNumber{std::to_string(count)}}; }
};

class PluralRules {
public:
    // None when the code is no locale identifier or its language has no
    // rules of its own in the locale data.
    static std::optional<PluralRules> for_code(std::string_view lower_code);
    ~PluralRules();
    PluralRules(PluralRules&&) noexcept;
    PluralRules& operator=(PluralRules&&) noexcept;

    // "zero", "one", "two", "few", "many" or "other".
    std::string category(const PluralOperands& operands) const;
    // The categories of the whole numbers 0 to 1000, each once, in the order
    // zero, one, two, few, many, other.
    const std::vector<std::string>& categories() const { return categories_; }

private:
    struct Rules;
    explicit PluralRules(std::unique_ptr<const Rules> rules);
    std::unique_ptr<const Rules> rules_;
    std::vector<std::string> categories_;
};

}  // namespace harvel::i18n
