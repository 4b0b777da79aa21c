// Reading a theme file's text into the theme document by its extension:
// TOML through toml++, JSON through nlohmann (pywal's colours turned into
// a theme), YAML as a Base16 scheme through the schemes' line reader.

#include <cctype>

#include <toml++/toml.h>

#include "ui/theme/files/schemes.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme::themefile {
namespace {

// Gives "toml" for "Ocean.TOML" and an empty string when there is no extension. The cast matters
// because std::tolower is undefined for negative char values.
std::string lower_extension(const std::filesystem::path& path) {
    auto extension = path.extension().string();
    if (extension.starts_with('.')) extension.erase(0, 1);
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Converts recursively. Tables become JSON objects, so the keys' order in the TOML file is lost
// and they are later applied in byte order.
Document from_toml(const toml::node& node) {
    if (const auto* table = node.as_table()) {
        Document out = Document::object();
        for (const auto& [key, value] : *table) out[std::string(key.str())] = from_toml(value);
        return out;
    }
    if (const auto* array = node.as_array()) {
        Document out = Document::array();
        for (const auto& value : *array) out.push_back(from_toml(value));
        return out;
    }
    if (const auto* text = node.as_string()) return text->get();
    if (const auto* integer = node.as_integer()) return integer->get();
    if (const auto* number = node.as_floating_point()) return number->get();
    if (const auto* flag = node.as_boolean()) return flag->get();
    // Dates and times: no theme key takes one, so their messages need
    // only say what kind of value stood there.
    return "(a date or time)";
}

std::string failure(const std::filesystem::path& path, std::string_view reason) {
    return path.string() + ": " + std::string(reason);
}

}  // namespace

// The path supplies the extension, the name for a Base16 scheme and the text of messages; the file
// itself isn't opened here. The result need not be a table, since JSON may hold a list or a bare
// value, so callers check is_object first.
std::expected<Parsed, std::string> parse(const std::filesystem::path& path, std::string_view text) {
    const auto extension = lower_extension(path);
    if (extension == "json") {
        Document document;
        // The parser throws on bad input; the exception ends here, and callers see only the
        // expected's error.
        try {
            document = Document::parse(text);
        } catch (const nlohmann::json::exception& error) {
            return std::unexpected(failure(path, error.what()));
        }
        // JSON that isn't pywal's is taken as a theme document unchanged and without notes.
        if (!schemes::is_pywal(document)) return Parsed{std::move(document), {}};
        auto scheme = schemes::from_pywal(document);
        if (!scheme) return std::unexpected(failure(path, scheme.error()));
        return Parsed{std::move(scheme->document), std::move(scheme->notes)};
    }
    // YAML is accepted only as a Base16 scheme, never as a theme document with its own keys.
    if (extension == "yaml" || extension == "yml") {
        auto scheme = schemes::from_base16(text, path.stem().string());
        if (!scheme) return std::unexpected(failure(path, scheme.error()));
        return Parsed{std::move(scheme->document), std::move(scheme->notes)};
    }
    // Any other extension is read as TOML. Callers that want only known theme files filter with
    // theme_stem beforehand.
    try {
        const auto table = toml::parse(text, path.string());
        return Parsed{from_toml(table), {}};
    } catch (const toml::parse_error& error) {
        const auto& where = error.source().begin;
        return std::unexpected(failure(path, std::string(error.description()) + " (line " +
                                                 std::to_string(where.line) + ", column " +
                                                 std::to_string(where.column) + ")"));
    }
}

// Only the last extension is taken off, so "Ocean.v2.toml" gives "Ocean.v2". The stem keeps its
// case and punctuation and isn't yet an id; add passes it through slug.
std::optional<std::string> theme_stem(const std::filesystem::path& path) {
    const auto extension = lower_extension(path);
    if (extension != "toml" && extension != "json" && extension != "yaml" && extension != "yml") return std::nullopt;
    if (!path.has_extension()) return std::nullopt;
    return path.stem().string();
}

}  // namespace harvel::ui::theme::themefile
