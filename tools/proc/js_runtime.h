#pragma once
// The JavaScript runtime yt-dlp is told to use for the sites whose
// challenges need one: deno, node, QuickJS or bun, found on PATH, beside
// the program's own yt-dlp copy or in the per-user install folders. Only a
// yt-dlp that knows "--js-runtimes" is told (older ones refuse the unknown
// option and every run would fail); its version is probed once per program
// path. The first runtime found is kept for the process; while none is
// found, every call searches again, so one installed later is seen.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools {

// The first yt-dlp release with "--js-runtimes".
inline constexpr std::string_view js_runtimes_release = "2025.11.12";

bool knows_js_runtimes(std::string_view ytdlp_version);

struct RuntimePlaces {
    std::vector<std::filesystem::path> path_folders;  // PATH's existing folders, the own copy's folder
    std::optional<std::filesystem::path> home;
    std::vector<std::filesystem::path> well_known;  // extra_search_dirs()
};

// The places for this process's environment and the yt-dlp that will run.
RuntimePlaces runtime_places(const std::filesystem::path& ytdlp);

// An empty list when deno is on PATH (yt-dlp finds it there by itself),
// else "--js-runtimes" and "{name}:{path}" for the first runtime found,
// else none.
std::optional<std::vector<std::string>> find_js_runtime(const RuntimePlaces& places);

class JsRuntimeChoice {
  public:
    using Places = std::function<RuntimePlaces(const std::filesystem::path&)>;
    using Version = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    // By default the places of this process and yt-dlp's probed version.
    explicit JsRuntimeChoice(Places places = nullptr, Version version = nullptr);

    // The arguments for a yt-dlp command, none when there is no runtime or
    // the program would refuse the option.
    std::optional<std::vector<std::string>> arguments(const std::filesystem::path& ytdlp);

  private:
    bool knows_option(const std::filesystem::path& ytdlp);

    Places places_;
    Version version_;
    std::mutex runtime_mutex_;  // held for the whole search
    std::optional<std::vector<std::string>> runtime_;
    std::mutex versions_mutex_;
    std::map<std::filesystem::path, bool> knows_;
};

// The process's own choice.
std::optional<std::vector<std::string>> js_runtime_args(const std::filesystem::path& ytdlp);
bool has_js_runtime(const std::filesystem::path& ytdlp);

}  // namespace harvel::tools
