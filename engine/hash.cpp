// The algorithms' names as the user reads them.

#include "engine/hash.h"

namespace harvel::engine {

std::string_view label(HashAlgo algo) {
    switch (algo) {
        case HashAlgo::Crc32: return "CRC32";
        case HashAlgo::Md5: return "MD5";
        case HashAlgo::Sha1: return "SHA-1";
        case HashAlgo::Sha256: return "SHA-256";
        case HashAlgo::Sha512: return "SHA-512";
    }
    return "SHA-256";
}

}  // namespace harvel::engine
