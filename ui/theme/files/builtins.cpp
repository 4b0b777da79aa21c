// The nine built-in themes: the classic record and eight TOML texts read
// once, behind a once-only start that a second thread waits for.

#include <array>
#include <mutex>


#include "ui/theme/files/builtin_texts.h"
#include "ui/theme/files/document_apply.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {

// The themes are made on the first call and never freed, so callers may keep the pointers. Slot 0
// is the classic theme, and texts follow from slot 1.
std::span<const Theme* const, 9> builtins() {
    static std::once_flag once;
    static std::array<const Theme*, 9> table{};
    std::call_once(once, [] {
        table[0] = &classic_theme();
        std::size_t next = 1;
        for (const auto& [id, text] : builtin_texts()) table[next++] = new Theme(themefile::builtin(id, text));
    });
    return table;
}

}  // namespace harvel::ui::theme

namespace harvel::ui::theme::themefile {

// Text that does not parse, or inherits from anything but "classic", gives the plain classic
// theme, with its own id rather than the one asked for.
Theme builtin(std::string_view id, std::string_view text, std::vector<std::string>* messages) {
    auto parsed = parse(std::string(id) + ".toml", text);
    if (!parsed || !parsed->document.is_object()) return classic_theme();
    const Document& document = parsed->document;
    if (const auto inherits = document.find("inherits"); inherits != document.end()) {
        if (!inherits->is_string() || *inherits != "classic") return classic_theme();
    }
    // Starting from a copy means that whatever the document leaves alone keeps its classic value.
    Theme theme = classic_theme();
    theme.id = std::string(id);
    const auto name = document.find("name");
    theme.name = name != document.end() && name->is_string() ? name->get<std::string>() : std::string(id);
    std::vector<std::string> dropped;
    // A caller that passes no list still needs somewhere for the messages to go.
    apply_document(theme, document, messages ? *messages : dropped);
    return theme;
}

}  // namespace harvel::ui::theme::themefile
