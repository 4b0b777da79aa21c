#pragma once
// The file name of a download, from what the server answered and the
// address, made safe. This is the one naming rule the engine and the
// application share.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// What a caller knows besides the address; each may be absent.
struct NameHints {
    std::optional<std::string> content_disposition = {};  // raw header value
    std::optional<std::string> content_type = {};         // raw header value
    std::optional<std::string> extension_hint = {};       // without dot; used when known
    std::optional<std::string> title = {};                // replaces a meaningless name
};

// Never empty; already sanitised.
std::string choose_file_name(std::string_view address, const NameHints& hints);
std::string choose_file_name_for_url(std::string_view address,
                                     std::optional<std::string_view> content_disposition);

// Whether the name will still lack a real type after the Content-Type is
// taken into account, so the body's first bytes should decide it.
bool still_needs_extension(std::string_view address,
                           std::optional<std::string_view> content_disposition,
                           std::optional<std::string_view> content_type);

// The engine core's name for `still_needs_extension`.
inline bool name_lacks_type(std::string_view address,
                            std::optional<std::string_view> content_disposition,
                            std::optional<std::string_view> content_type) {
    return still_needs_extension(address, content_disposition, content_type);
}

}  // namespace harvel::engine
