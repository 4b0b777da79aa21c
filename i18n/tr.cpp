// The installed catalogue behind a reader-writer lock, copied out for each
// lookup so a replacement never pulls it away mid-use.

#include "i18n/tr.h"

#include <memory>
#include <mutex>
#include <shared_mutex>

namespace harvel::i18n {
namespace {

struct Installed {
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
    const std::shared_lock lock(table.mutex);
    return table.catalogue;
}

}  // namespace

std::string tr(std::string_view english) {
    const auto catalogue = current_catalogue();
    if (catalogue) {
        if (auto translated = (*catalogue)(english)) return std::move(*translated);
    }
    return std::string(english);
}

void set_catalogue(Catalogue catalogue) {
    auto replacement =
        catalogue ? std::make_shared<const Catalogue>(std::move(catalogue)) : nullptr;
    Installed& table = installed();
    const std::unique_lock lock(table.mutex);
    table.catalogue = std::move(replacement);
}

}  // namespace harvel::i18n
