// Reading `--checksum` with the engine's own hash parser, so the command line
// takes exactly the forms a download's checksum option takes.

#include "cli/checksum_arg.h"

namespace harvel::cli {

std::expected<engine::Hash, std::string> parse_checksum_arg(std::string_view text) {
    if (auto hash = engine::Hash::parse(text)) return std::move(*hash);
    return std::unexpected(
        std::string("not a checksum (hex MD5, SHA-1, SHA-256, SHA-512 or CRC32)"));
}

}  // namespace harvel::cli
