#pragma once
// SipHash-1-3 with both keys zero, fed piece by piece, for fingerprints
// compared within one run (never stored): numbers go in as eight bytes
// little-endian, texts as their bytes closed by 0xFF.

#include <cstdint>
#include <memory>
#include <string_view>

namespace harvel::app {

class SipHasher13 {
public:
    SipHasher13();
    ~SipHasher13();
    SipHasher13(const SipHasher13&) = delete;
    SipHasher13& operator=(const SipHasher13&) = delete;

    void write_bytes(std::string_view bytes);
    void write_u8(std::uint8_t value);
    void write_u64(std::uint64_t value);
    void write_text(std::string_view text);  // the bytes, then 0xFF
    std::uint64_t finish();

private:
    struct Mac;
    std::unique_ptr<Mac> mac_;
};

}  // namespace harvel::app
