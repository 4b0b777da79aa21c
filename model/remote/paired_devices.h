#pragma once
// A phone paired with the program, as the Options list of paired devices
// shows it; times are seconds since 1970 when known.

#include <cstdint>
#include <optional>
#include <string>

namespace harvel::model {

struct PairedDevice {
    std::string name;
    std::optional<std::int64_t> paired;
    std::optional<std::int64_t> last_seen;
};

}  // namespace harvel::model
