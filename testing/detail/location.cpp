// The relative form made by climbing from the request's folder with "../",
// guarded against references a URL parser would read otherwise.

#include "testing/detail/location.h"

namespace harvel::testing::detail {

namespace {

std::string_view directory_of(std::string_view path) {
    return path.substr(0, path.rfind('/') + 1);
}

// A reference from `base`'s directory to `target`, climbing with "../"
// where they part.
std::string relative_reference(std::string_view base, std::string_view target) {
    std::string_view base_dir = directory_of(base);
    std::string_view target_path = target.substr(0, target.find('?'));
    std::string_view target_dir = directory_of(target_path);
    std::size_t common = 0;
    for (std::size_t i = 0; i < base_dir.size() && i < target_dir.size(); ++i) {
        if (base_dir[i] != target_dir[i]) break;
        if (base_dir[i] == '/') common = i + 1;
    }
    std::string out;
    for (std::size_t i = common; i < base_dir.size(); ++i) {
        if (base_dir[i] == '/') out += "../";
    }
    out += target.substr(common);
    // An empty reference, a bare query, or a first segment with a colon
    // would each mean something else to a URL parser.
    auto first_segment = std::string_view(out).substr(0, out.find('/'));
    if (out.empty() || out.front() == '?' || first_segment.find(':') != std::string_view::npos) {
        out.insert(0, "./");
    }
    return out;
}

}  // namespace

std::string other_loopback_host(std::string_view host) {
    auto colon = host.rfind(':');
    bool has_port =
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos;
    std::string_view name = has_port ? host.substr(0, colon) : host;
    std::string_view port = has_port ? host.substr(colon) : std::string_view{};
    return std::string(name == "localhost" ? "127.0.0.1" : "localhost") + std::string(port);
}

std::string location_for(std::string_view request_path, std::string_view target, LocationForm form,
                         std::string_view host) {
    if (target.starts_with("http://") || target.starts_with("https://")) return std::string(target);
    switch (form) {
        case LocationForm::Relative:
            return relative_reference(request_path, target);
        case LocationForm::Path:
            return std::string(target);
        case LocationForm::Absolute:
            return "http://" + std::string(host) + std::string(target);
        case LocationForm::OtherHost:
            return "http://" + other_loopback_host(host) + std::string(target);
    }
    return std::string(target);
}

}  // namespace harvel::testing::detail
