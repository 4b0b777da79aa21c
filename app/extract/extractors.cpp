/*
 * Answers where each outside program is, either from its environment variable or by searching,
 * with one template serving both.
 */
#include "app/extract/extractors.h"

#include <cstdlib>
#include <string_view>

#include "extract/brennix/brennix.h"
#include "extract/external/seven_zip.h"
#include "i18n/text_pieces.h"

namespace harvel::app::extractq {
namespace fs = std::filesystem;

namespace {

// `find` runs only when the variable is unset, so a switch skips the search altogether. The
// variable is read again on every call, and its text is copied into the returned path.
template <typename Find>
std::optional<fs::path> switched_or_found(const char* variable, Find find) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return find();
    const std::string_view given(value);
    if (given.empty() || i18n::equals_ignoring_ascii_case(given, "none")) return std::nullopt;
    return fs::path(given);
}

}  // namespace

std::optional<fs::path> seven_zip_for_ui() { return switched_or_found("QRV_TEST_7ZIP", extract::find_7zip); }

std::optional<fs::path> brennix_for_ui() { return switched_or_found("QRV_TEST_BRENNIX", extract::find_brennix); }

}  // namespace harvel::app::extractq
