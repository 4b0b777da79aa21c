// One set of claimed paths for the process, never destroyed, keyed by a
// spelling with repeated separators and "." steps folded away.

#include "engine/naming/destination_claim.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace harvel::engine {
namespace {

struct ClaimedSet {
    std::mutex lock;
    std::set<std::string> paths;
};

// Never destroyed: a claim held by a thread still running at exit must not
// find the set gone.
ClaimedSet& claimed() {
    static ClaimedSet* const set = new ClaimedSet;
    return *set;
}

// One spelling per path. A backslash separates like '/' because names may come
// from Windows users; sanitised names never contain one.
std::string claim_key(const std::filesystem::path& path) {
    const std::string_view text = path.native();
    const auto is_separator = [](char c) { return c == '/' || c == '\\'; };
    const bool absolute = !text.empty() && is_separator(text.front());
    std::string key;
    bool first = true;
    for (std::size_t pos = 0; pos < text.size();) {
        while (pos < text.size() && is_separator(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !is_separator(text[end])) ++end;
        const std::string_view component = text.substr(pos, end - pos);
        // "./a" keeps its leading '.', "a/./b" is "a/b".
        const bool counts = !component.empty() && (component != "." || (first && !absolute));
        if (counts) {
            if (!first || absolute) key.push_back('/');
            key.append(component);
            first = false;
        }
        pos = end;
    }
    if (absolute && key.empty()) key.push_back('/');
    return key;
}

}  // namespace

DestinationClaim::DestinationClaim(DestinationClaim&& other) noexcept
    : path_(std::move(other.path_)), held_(std::exchange(other.held_, false)) {}

DestinationClaim& DestinationClaim::operator=(DestinationClaim&& other) noexcept {
    if (this != &other) {
        if (held_) release_destination(path_);
        path_ = std::move(other.path_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

DestinationClaim::~DestinationClaim() {
    if (held_) release_destination(path_);
}

std::optional<DestinationClaim> claim_destination(const std::filesystem::path& path) {
    std::string key = claim_key(path);
    {
        ClaimedSet& set = claimed();
        const std::lock_guard guard(set.lock);
        if (!set.paths.insert(std::move(key)).second) return std::nullopt;
    }
    return DestinationClaim(path);
}

bool is_destination_claimed(const std::filesystem::path& path) {
    const std::string key = claim_key(path);
    ClaimedSet& set = claimed();
    const std::lock_guard guard(set.lock);
    return set.paths.contains(key);
}

void release_destination(const std::filesystem::path& path) {
    const std::string key = claim_key(path);
    ClaimedSet& set = claimed();
    const std::lock_guard guard(set.lock);
    set.paths.erase(key);
}

}  // namespace harvel::engine
