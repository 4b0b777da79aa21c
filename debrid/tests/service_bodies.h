#pragma once
// The success envelopes of AllDebrid and TorBox around a data member, as
// the stand-in answers them.

#include <string>

namespace harvel::debrid::test {

inline std::string ad(const std::string& data) { return R"({"status":"success","data":)" + data + "}"; }

inline std::string tb(const std::string& data) {
    return R"({"success":true,"error":null,"detail":"ok","data":)" + data + "}";
}

}  // namespace harvel::debrid::test
