/*
 * Finds a JavaScript runtime for yt-dlp and words it as arguments, provided that this yt-dlp knows
 * the option. JsRuntimeChoice asks for the version first and searches the folders only if the
 * option is known. The results differ in meaning: an empty list says that a runtime is there and
 * needs no option, while no list says that there is none to use or that the option is unknown.
 */
#include "tools/proc/js_runtime.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/programs/program_search.h"
#include "tools/proc/tool_search.h"
#include "tools/proc/version_probe.h"
#include "tools/tools_folder.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

bool is_folder(const fs::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// Compares whole path components, so "/data/tools-old/yt-dlp" does not lie in "/data/tools". The
// paths are taken as written, without resolving links.
bool lies_in(const fs::path& file, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

std::vector<fs::path> joined(std::initializer_list<const std::vector<fs::path>*> lists) {
    std::vector<fs::path> all;
    for (const auto* list : lists) all.insert(all.end(), list->begin(), list->end());
    return all;
}

std::optional<std::string> probed_ytdlp_version(const fs::path& ytdlp) {
    auto found = probe_tool_version(Tool::YtDlp, ytdlp);
    if (!found) return std::nullopt;
    return std::move(found->version);
}

}  // namespace

bool knows_js_runtimes(std::string_view ytdlp_version) {
    // A version without numbers counts as too old. The release itself passes, since it is not
    // newer than itself.
    return !version_numbers(ytdlp_version).empty() && !is_newer_version(js_runtimes_release, ytdlp_version);
}

RuntimePlaces runtime_places(const fs::path& ytdlp) {
    RuntimePlaces places;
    places.path_folders = platform::path_folders();
    std::erase_if(places.path_folders, [](const fs::path& folder) { return !is_folder(folder); });
    // For a yt-dlp inside the tools folder its own folder is searched last, as if it were on the
    // path; a deno beside it then needs no option.
    if (const auto tools = tools_folder(); tools && is_folder(*tools) && lies_in(ytdlp, *tools))
        places.path_folders.push_back(ytdlp.parent_path());
    places.home = home_folder();
    places.well_known = extra_search_dirs();
    return places;
}

std::optional<std::vector<std::string>> find_js_runtime(const RuntimePlaces& places) {
    // yt-dlp looks for deno on the path by itself, so nothing has to be added.
    if (find_in_dirs(places.path_folders, "deno")) return std::vector<std::string>{};
    const std::vector<fs::path> deno_home =
        places.home ? std::vector<fs::path>{*places.home / ".deno" / "bin"} : std::vector<fs::path>{};
    const std::vector<fs::path> node_versions = node_version_folders(places.home);
    struct Runtime {
        std::string_view name;
        std::string_view program;
        std::vector<fs::path> folders;
    };
    // The order is the preference, and the first program found wins. Deno's row leaves out the
    // path folders because they were searched above. A node in /usr/bin gives "--js-runtimes" and
    // "node:/usr/bin/node".
    const Runtime runtimes[] = {
        {"deno", "deno", joined({&deno_home, &places.well_known})},
        {"node", "node", joined({&places.path_folders, &node_versions, &places.well_known})},
        {"quickjs", "qjs", joined({&places.path_folders, &places.well_known})},
        {"bun", "bun", joined({&places.path_folders, &places.well_known})},
    };
    for (const Runtime& runtime : runtimes) {
        if (auto found = find_in_dirs(runtime.folders, runtime.program))
            return std::vector<std::string>{"--js-runtimes", std::string(runtime.name) + ":" + found->string()};
    }
    return std::nullopt;
}

// An empty function for either parameter selects the real look-up.
JsRuntimeChoice::JsRuntimeChoice(Places places, Version version)
    : places_(places ? std::move(places) : runtime_places),
      version_(version ? std::move(version) : probed_ytdlp_version) {}

bool JsRuntimeChoice::knows_option(const fs::path& ytdlp) {
    // Held through the probe, so each program is asked once.
    const std::lock_guard lock(versions_mutex_);
    const auto known = knows_.find(ytdlp);
    if (known != knows_.end()) return known->second;
    const auto version = version_(ytdlp);
    // A failed probe counts as not knowing the option, and that answer is stored like any other
    // for as long as this object lives.
    const bool knows = version && knows_js_runtimes(*version);
    knows_.emplace(ytdlp, knows);
    return knows;
}

std::optional<std::vector<std::string>> JsRuntimeChoice::arguments(const fs::path& ytdlp) {
    if (!knows_option(ytdlp)) return std::nullopt;
    const std::lock_guard lock(runtime_mutex_);
    // A runtime once found is kept, whichever yt-dlp asks next. A search without result is not, so
    // one installed in the meantime is found at the next call.
    if (!runtime_) runtime_ = find_js_runtime(places_(ytdlp));
    return runtime_;
}

std::optional<std::vector<std::string>> js_runtime_args(const fs::path& ytdlp) {
    // One choice serves the whole process, so its stored answers are shared by all callers,
    // has_js_runtime included.
    static JsRuntimeChoice choice;
    return choice.arguments(ytdlp);
}

bool has_js_runtime(const fs::path& ytdlp) { return js_runtime_args(ytdlp).has_value(); }

}  // namespace harvel::tools
