#include "app/help/guides.h"

#include <curl/curl.h>

#include <memory>
#include <system_error>

#include "app/launch/spawn.h"
#include "app/made/process_values.h"

#ifndef HARVEL_PROJECT_WEB
#define HARVEL_PROJECT_WEB "https://github.com/harvel/harvel"
#endif

namespace harvel::app::help {
namespace {

namespace fs = std::filesystem;

// The one topic a local copy of the guide stands in for.
constexpr std::string_view local_topic = "guide-catch-browser-downloads.md";
constexpr std::string_view local_guide = "HARVEL.html";

struct UrlFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<fs::path> running_program() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program;
}

std::optional<std::string> local_guide_address(const std::optional<fs::path>& program) {
    if (!program || !program->has_parent_path()) return std::nullopt;
    const fs::path file = program->parent_path() / local_guide;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file_address(file);
}

}  // namespace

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
    curl_free(text);
    return address;
}

std::string guide_address(std::string_view topic, const std::optional<fs::path>& program) {
    if (topic.empty()) return std::string(project_address());
    if (topic == local_topic) {
        if (auto local = local_guide_address(program)) return *local;
    }
    const auto hash = topic.find('#');
    const std::string_view page = topic.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : topic.substr(hash);
    std::string address(project_address());
    address += "/blob/main/docs/";
    address += page;
    address += fragment;
    return address;
}

std::string guide_address(std::string_view topic) {
    return guide_address(topic, topic == local_topic ? running_program() : std::nullopt);
}

void open_guide(std::string_view topic) {
    if (offscreen()) return;
    launch::spawn_job(guide_address(topic));
}

}  // namespace harvel::app::help
