/*
 * Reads the info texts into records through json::read_record, guided by the field tables in the
 * header, and supplies the tolerant reader that those tables hook to the two size fields.
 */
#include "tools/video/info_records.h"

#include "tools/video/saturating.h"

namespace harvel::tools {

json::JsonRead<LenientSize> read_lenient_size(const json::JsonNode& node) {
    using Kind = json::JsonNode::Kind;
    std::uint64_t bytes = 0;
    switch (node.kind) {
        case Kind::Unsigned: bytes = node.unsigned_number; break;
        case Kind::Integer: bytes = saturating_u64(static_cast<double>(node.integer)); break;
        case Kind::Float: bytes = saturating_u64(node.floating); break;
        // An unset size is returned as a value, not as an error, so a size given as text does not
        // refuse the whole record.
        default: return LenientSize{};
    }
    if (bytes == 0) return LenientSize{};
    return LenientSize{bytes};
}

json::JsonRead<RawKind> read_raw_kind(std::string_view text) { return json::read_record<RawKind>(text); }
json::JsonRead<RawVideo> read_raw_video(std::string_view text) { return json::read_record<RawVideo>(text); }
json::JsonRead<RawEntry> read_raw_entry(std::string_view text) { return json::read_record<RawEntry>(text); }

}  // namespace harvel::tools
