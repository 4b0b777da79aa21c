#include "ui/main/chrome/shared_text.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace harvel::ui::chrome {
namespace {

struct TextStore {
    std::mutex lock;
    // Node-based: a stored string never moves when the set grows.
    std::unordered_set<std::string> texts;
};

TextStore& store() {
    // Never destroyed: texts handed out stay good while other threads end.
    static TextStore* made = new TextStore;
    return *made;
}

}  // namespace

std::string_view shared_text(std::string_view text) {
    TextStore& s = store();
    std::lock_guard guard(s.lock);
    return *s.texts.emplace(text).first;
}

std::size_t shared_text_count() {
    TextStore& s = store();
    std::lock_guard guard(s.lock);
    return s.texts.size();
}

}  // namespace harvel::ui::chrome
