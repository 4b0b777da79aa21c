#pragma once
// `--forget-sign-ins`: removes every entry of the program's keychain
// service, of every data folder, and says how many went. The list files
// keep their references, which then read as empty secrets until the user
// enters them again.

#include <cstdio>

#include "platform/keychain/keychain_store.h"

namespace harvel::platform::secrets {

// The process's exit code: 0 when all went, or when there is no keychain
// (then nothing is written); 1 after the first other failure, written to
// `errors` as "Error: …".
int forget_sign_ins();
int forget_sign_ins(KeychainStore& store, std::FILE* output, std::FILE* errors);

}  // namespace harvel::platform::secrets
