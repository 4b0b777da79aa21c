// The association look-up over the MIME-apps lists: GIO's content-type
// guess maps an extension to its MIME type (shared-mime-info's table), and
// the desktop file the lists name answers with its Exec and Name lines.

#include "platform/associations/associated_program.h"

#include <gio/gio.h>

#include <vector>

#include "i18n/text_pieces.h"
#include "i18n/ui_locale.h"
#include "platform/programs/child_program.h"

namespace harvel::platform::win32 {
namespace {

constexpr std::string_view desktop_group = "Desktop Entry";

// UTF-16 units of a UTF-8 text: four-byte sequences take two.
std::size_t utf16_units(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes are skipped, so each character counts once, and a lead byte from 0xF0
        // up adds the second unit of a surrogate pair. The two bytes of "é" give 1, the four of an
        // emoji give 2.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

// Takes the first word of the Exec line, so "viewer %f" gives "viewer", which is then searched for
// on the path. An absolute program is returned as written, without checking that it exists.
std::optional<std::string> executable_of(const std::filesystem::path& desktop_file) {
    const auto exec = entry_value(desktop_file, desktop_group, "Exec");
    if (!exec) return std::nullopt;
    const auto words = exec_words(*exec);
    if (!words || words->empty() || words->front().empty()) return std::nullopt;
    const std::filesystem::path program(words->front());
    if (program.is_absolute()) return program.string();
    if (auto found = program_on_path(program.string())) return found->string();
    return std::nullopt;
}

// The localised keys a desktop file may carry for `language`, most
// specific first: "pt_BR@x" tries Name[pt_BR@x], Name[pt_BR], Name[pt@x],
// Name[pt]; then the plain Name.
std::vector<std::string> name_keys(std::string_view language) {
    std::string code(language);
    // Desktop files write locales with an underscore, so "pt-BR" has to become "pt_BR" to match a
    // key.
    for (char& c : code)
        if (c == '-') c = '_';
    std::string modifier;
    if (const auto at = code.find('@'); at != std::string::npos) {
        modifier = code.substr(at);
        code.resize(at);
    }
    std::vector<std::string> keys;
    const auto add = [&](const std::string& locale) {
        if (!locale.empty()) keys.push_back("Name[" + locale + "]");
    };
    const std::string lang = code.substr(0, code.find('_'));
    if (!modifier.empty()) add(code + modifier);
    // Without a country the two are equal, and "de" would be listed twice.
    if (lang != code) add(code);
    if (!modifier.empty()) add(lang + modifier);
    add(lang);
    keys.push_back("Name");
    return keys;
}

std::optional<std::string> friendly_name_of(const std::filesystem::path& desktop_file,
                                            std::string_view language) {
    for (const std::string& key : name_keys(language)) {
        const auto name = entry_value(desktop_file, desktop_group, key);
        // An empty name is passed over like a missing one, so a less specific key can still
        // answer.
        if (name && !name->empty()) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> association_mime_type(std::string_view association, std::uint32_t flags) {
    if (association.empty()) return std::nullopt;
    // A protocol needs no guess: "HTTP" becomes "x-scheme-handler/http", the type under which
    // desktop files register for a scheme.
    if ((flags & assocf_is_protocol) != 0)
        return "x-scheme-handler/" + i18n::ascii_lower(association);
    // The guess works on a file name alone, with no content given. The association brings its own
    // dot, so ".pdf" is asked about as "file.pdf".
    const std::string file_name = "file" + std::string(association);
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(file_name.c_str(), nullptr, 0, &uncertain);
    if (type == nullptr) return std::nullopt;
    gchar* mime = g_content_type_get_mime_type(type);
    g_free(type);
    if (mime == nullptr) return std::nullopt;
    // The text is copied before GIO's buffer is freed, and the uncertain case is turned down after
    // that, so it leaks nothing.
    std::string answer(mime);
    g_free(mime);
    // A name GIO has no rule for is "maybe anything": no file type at all.
    if (uncertain) return std::nullopt;
    return answer;
}

// Goes from association to MIME type to default handler to the wanted entry, and a step without a
// result ends the search with no answer.
std::optional<std::string> assoc_program(const XdgFolders& folders, std::string_view association,
                                         std::uint32_t flags, AssocWhat what,
                                         std::string_view language) {
    const auto mime = association_mime_type(association, flags);
    if (!mime) return std::nullopt;
    const auto handler = default_handler(folders, *mime);
    if (!handler) return std::nullopt;
    std::optional<std::string> answer;
    switch (what) {
    case AssocWhat::executable: answer = executable_of(handler->file); break;
    case AssocWhat::friendly_name: answer = friendly_name_of(handler->file, language); break;
    }
    // An answer over the limit is withheld whole, because a shortened path or name would be a
    // wrong one. The limit is in UTF-16 units, not bytes.
    if (answer && utf16_units(*answer) > assoc_answer_units) return std::nullopt;
    return answer;
}

std::optional<std::string> assoc_program(std::string_view association, std::uint32_t flags,
                                         AssocWhat what) {
    return assoc_program(XdgFolders::from_environment(), association, flags, what,
                         i18n::ui_language());
}

// The two look-ups are independent, so a handler whose program cannot be found may still give its
// name, and the other way round.
AssociatedProgram program_of_file_type(std::string_view association, std::uint32_t flags) {
    return {.executable = assoc_program(association, flags, AssocWhat::executable),
            .friendly_name = assoc_program(association, flags, AssocWhat::friendly_name)};
}

AssociatedProgram associated_program(const AssocQuery& query) {
    return program_of_file_type(query.name, query.flags);
}

}  // namespace harvel::platform::win32
