// The installed catalogue behind a reader-writer lock, copied out for each
// lookup so a replacement never pulls it away mid-use.

#include "i18n/tr.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "i18n/ui_locale.h"

namespace harvel::i18n {
namespace {

struct Installed {
    std::atomic<bool> present{false};  // keeps the lookup free of the lock without a seam
    std::shared_mutex mutex;
    std::shared_ptr<const Catalogue> catalogue;
};

Installed& installed() {
    static Installed table;
    return table;
}

// A copy of the pointer, so that a catalogue replaced meanwhile stays alive
// for the lookup that is using it.
std::shared_ptr<const Catalogue> current_catalogue() {
    Installed& table = installed();
    if (!table.present.load(std::memory_order_acquire)) return nullptr;
    const std::shared_lock lock(table.mutex);
    return table.catalogue;
}

}  // namespace

std::string tr(std::string_view english) {
    if (const auto catalogue = current_catalogue()) {
        if (auto translated = (*catalogue)(english)) return std::move(*translated);
    }
    const Catalog& catalog = application_catalog();
    return std::string(catalog.translate(ui_locale_index(), english));
}

std::string tr_ctx(std::string_view context, std::string_view english) {
    const Catalog& catalog = application_catalog();
    return std::string(catalog.translate_ctx(ui_locale_index(), context, english));
}

std::string tr_n(std::uint64_t count, std::string_view singular, std::string_view plural) {
    const Catalog& catalog = application_catalog();
    return catalog.translate_plural(ui_locale_index(), count, singular, plural);
}

bool in_any_language(std::string_view text, std::string_view english) {
    if (text == english) return true;
    const Catalog& catalog = application_catalog();
    for (std::size_t index = 0; index < catalog.locale_count(); ++index) {
        if (index != pseudo_locale && catalog.translate(index, english) == text) return true;
    }
    return false;
}

void set_catalogue(Catalogue catalogue) {
    auto replacement =
        catalogue ? std::make_shared<const Catalogue>(std::move(catalogue)) : nullptr;
    Installed& table = installed();
    const std::unique_lock lock(table.mutex);
    table.present.store(replacement != nullptr, std::memory_order_release);
    table.catalogue = std::move(replacement);
}

}  // namespace harvel::i18n
