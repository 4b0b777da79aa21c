#include "model/secrets/raw_secrets.h"

namespace harvel::model::secrets {

namespace {

thread_local bool raw_secrets_on = false;

}  // namespace

bool raw_secrets() { return raw_secrets_on; }

RawSecrets::RawSecrets() : previous_(raw_secrets_on) { raw_secrets_on = true; }

RawSecrets::~RawSecrets() { raw_secrets_on = previous_; }

}  // namespace harvel::model::secrets
