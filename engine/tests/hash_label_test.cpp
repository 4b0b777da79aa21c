// The names users see for checksum kinds, and the texts of adapter errors.

#include <gtest/gtest.h>

#include "engine/hash.h"
#include "engine/net/route_error.h"
#include "engine/tls/certificate_problem.h"

using namespace harvel::engine;

TEST(HashAlgo, LabelsAreWhatUsersSee) {
    EXPECT_EQ(label(HashAlgo::Crc32), "CRC32");
    EXPECT_EQ(label(HashAlgo::Sha1), "SHA-1");
    EXPECT_EQ(label(HashAlgo::Sha512), "SHA-512");
}

TEST(RouteError, TextsNameTheAdapter) {
    EXPECT_EQ((RouteError{RouteError::Family{"::1", "eth0"}}.text()),
              "::1 can't be reached through eth0: it has no address of that kind (IPv4 or IPv6)");
    EXPECT_EQ((RouteError{RouteError::NotSupported{"FTP", "wlan0"}}.text()),
              "FTP can't go through a chosen network adapter (wlan0) yet");
}
