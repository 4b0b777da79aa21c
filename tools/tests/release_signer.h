#pragma once
// The tests' release signer (tools/tests/data/release_signer.sh) run from
// a test: "keys HOME KEYS" makes a throw-away GnuPG home with the signing
// keys and writes their public halves; "sign HOME WHO FILE SIGNATURE"
// signs a file as a release's publisher (or a stranger) does. It runs on
// the system's PATH whatever a test set, for gpg and the shell's tools.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/programs/child_program.h"

namespace harvel::tools::test {

// Whether the signer ended well.
inline bool run_release_signer(const std::filesystem::path& script, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/env", "PATH=/usr/bin:/bin", "/bin/sh", script.string()});
    const auto ran = platform::run_program(arguments, platform::ProgramLookup::exact);
    return ran && *ran == 0;
}

inline bool make_signer_keys(const std::filesystem::path& script, const std::filesystem::path& home,
                             const std::filesystem::path& keys) {
    return run_release_signer(script, {"keys", home.string(), keys.string()});
}

inline bool sign_release_file(const std::filesystem::path& script, const std::filesystem::path& home,
                              const std::string& who, const std::filesystem::path& file,
                              const std::filesystem::path& signature) {
    return run_release_signer(script, {"sign", home.string(), who, file.string(), signature.string()});
}

}  // namespace harvel::tools::test
