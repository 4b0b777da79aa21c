#pragma once
// What a route serves: bytes held in memory or generated content of any
// size. Copies are cheap and share the content and its digest cache.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "testing/digest.h"

namespace harvel::testing {

class Body {
  public:
    Body();  // empty content
    static Body bytes(std::string content);
    static Body generated(std::uint64_t seed, std::uint64_t size);

    std::uint64_t size() const;

    // Version 0 is the content as registered. A later version is what a
    // route serves after its content "changed": generated content of seed s
    // becomes that of seed s + version, bytes are XORed with the version's
    // low byte.
    void read(std::uint64_t offset, std::span<char> out, std::uint64_t version = 0) const;

    // Digest of [offset, offset + length) of a version; whole-content digests
    // are cached, as generated content can be large.
    std::vector<std::uint8_t> digest(DigestAlgo algo, std::uint64_t version = 0) const;
    std::vector<std::uint8_t> digest(DigestAlgo algo, std::uint64_t version, std::uint64_t offset,
                                     std::uint64_t length) const;

  private:
    struct Shared;
    explicit Body(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::testing
