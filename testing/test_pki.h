#pragma once
// Certificates for TLS test peers, made on the spot with OpenSSL: a test
// CA, the leaves it signs, and self-signed ones, as PEM texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace harvel::testing {

struct LeafSpec {
    std::vector<std::string> dns_names{"localhost"};
    std::vector<std::string> ip_addresses{"127.0.0.1"};
    long valid_from_days = -1;  // relative to now
    long valid_until_days = 30;
};

struct PemPair {
    std::string certificate;
    std::string key;
};

class TestCa {
  public:
    explicit TestCa(const std::string& name);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    PemPair issue(const LeafSpec& spec) const;
    std::vector<std::uint8_t> der() const;

  private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
};

PemPair self_signed(const LeafSpec& spec);

}  // namespace harvel::testing
