// Guide addresses: the shipped pages looked for beside the program, else
// the project's online copy.

#include "model/guides/guide_address.h"

#include <curl/curl.h>

#include <memory>
#include <system_error>

#include "i18n/ui_locale.h"

#ifndef HARVEL_PROJECT_WEB
// Stands in when the build defines no address. It must not end in a slash, since guide_address
// appends "/blob/main/docs/".
#define HARVEL_PROJECT_WEB "https://github.com/harvel/harvel"
#endif

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

// The one topic a local copy of the guide stands in for.
constexpr std::string_view local_topic = "guide-catch-browser-downloads.md";
constexpr std::string_view local_guide = "HARVEL.html";

// Lets unique_ptr release the handle on every way out of file_address.
struct UrlFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<std::string> local_guide_address(const std::optional<fs::path>& program) {
    if (!program || !program->has_parent_path()) return std::nullopt;
    const fs::path file = program->parent_path() / local_guide;
    std::error_code error;
    // The error_code form doesn't throw; a file that can't be examined counts as absent and the
    // search goes on.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file_address(file);
}

// Both views point into the topic given to split_topic, whose text must outlive them.
struct Topic {
    std::string_view page;      // "options.md"; empty: the program's page
    std::string_view fragment;  // "#options", or empty
};

Topic split_topic(std::string_view topic) {
    // "video.md#javascript-runtime" gives "video.md" and "#javascript-runtime", the "#" kept for
    // appending. Without one, the first substr takes the whole topic, and the second must be
    // skipped because substr throws at npos.
    const auto hash = topic.find('#');
    return {topic.substr(0, hash), hash == std::string_view::npos ? std::string_view() : topic.substr(hash)};
}

// "options.md" is shipped as "options.html"; the empty page as "index.html".
std::string shipped_name(std::string_view page) {
    if (page.empty()) return "index.html";
    std::string name(page);
    if (name.ends_with(".md")) name.resize(name.size() - 3);
    return name + ".html";
}

// Folders come before languages: an English page in the first folder wins over a translation in
// the second.
std::optional<fs::path> shipped_page(std::string_view page, const fs::path& program, std::string_view language) {
    const std::string name = shipped_name(page);
    // A page name from a caller never climbs out of the folder.
    if (name.find('/') != std::string::npos || name.starts_with('.')) return std::nullopt;
    for (const fs::path& folder : page_folders(program)) {
        std::vector<fs::path> candidates;
        // English has no folder of its own; its pages stand at the top and serve any language
        // without a translation.
        if (!language.empty() && language != "en") candidates.push_back(folder / std::string(language) / name);
        candidates.push_back(folder / name);
        for (const fs::path& file : candidates) {
            std::error_code error;
            // Takes the ".." of page_folders out by text alone:
            // "/usr/bin/../share/doc/harvel/options.html" becomes
            // "/usr/share/doc/harvel/options.html".
            if (fs::is_regular_file(file, error)) return file.lexically_normal();
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> running_program() {
    std::error_code error;
    // Linux keeps a link to the running program here. Without it guide_address is left with the
    // online pages.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program;
}

std::vector<fs::path> page_folders(const fs::path& program) {
    const fs::path folder = program.parent_path();
    return {folder / "doc", folder / ".." / "share" / "doc" / "harvel"};
}

std::string_view project_address() { return HARVEL_PROJECT_WEB; }

std::optional<std::string> file_address(const fs::path& path) {
    if (!path.is_absolute()) return std::nullopt;
    const std::unique_ptr<CURLU, UrlFree> handle(curl_url());
    if (!handle) return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, "file:///", 0) != CURLUE_OK) return std::nullopt;
    // The slashes stay; every other byte a URL path cannot hold is encoded.
    if (curl_url_set(handle.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) return std::nullopt;
    char* text = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string address(text);
    // The text belongs to libcurl's allocator and is freed with curl_free, after the copy is made.
    curl_free(text);
    return address;
}

std::optional<fs::path> guide_file(std::string_view topic, const std::optional<fs::path>& program,
                                   std::string_view language) {
    if (!program || !program->has_parent_path()) return std::nullopt;
    return shipped_page(split_topic(topic).page, *program, language);
}

std::string guide_address(std::string_view topic, const std::optional<fs::path>& program, std::string_view language) {
    // Compares the whole topic, so the same page with a fragment goes to the shipped pages
    // instead.
    if (topic == local_topic) {
        if (auto local = local_guide_address(program)) return *local;
    }
    const Topic split = split_topic(topic);
    if (auto shipped = guide_file(topic, program, language)) {
        // The fragment is added after the encoding, which would otherwise turn its "#" into part
        // of the path.
        if (auto address = file_address(*shipped)) return *address + std::string(split.fragment);
    }
    if (topic.empty()) return std::string(project_address());
    std::string address(project_address());
    address += "/blob/main/docs/";
    // The online copy keeps the ".md" name, unlike the shipped page: "options.md" ends as
    // "/blob/main/docs/options.md".
    address += split.page;
    address += split.fragment;
    return address;
}

std::string guide_address(std::string_view topic) {
    return guide_address(topic, running_program(), i18n::ui_language());
}

}  // namespace harvel::model
