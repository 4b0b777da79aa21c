/*
 * Feeds bytes, in as many pieces as the caller likes, to one OpenSSL context and returns the raw
 * digest, which can then be written as lowercase hex or padded Base64. A Digester gives one
 * digest: updates first, then finish once.
 */
#pragma once
// Streaming digests over OpenSSL EVP, and the text forms servers put them in.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::testing {

enum class DigestAlgo : std::uint8_t { Md5, Sha1, Sha256, Sha512 };

class Digester {
  public:
    explicit Digester(DigestAlgo algo);
    ~Digester();
    Digester(const Digester&) = delete;
    Digester& operator=(const Digester&) = delete;

    void update(std::string_view bytes);
    std::vector<std::uint8_t> finish();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::vector<std::uint8_t> digest_of(DigestAlgo algo, std::string_view bytes);
std::string to_hex(std::span<const std::uint8_t> bytes);
std::string to_base64(std::span<const std::uint8_t> bytes);

}  // namespace harvel::testing
