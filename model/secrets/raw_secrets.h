#pragma once
// The raw-secrets switch: while it is on for a thread, stored secret texts
// are read as they stand and secret fields are written as held. The list
// file's own save and its look at the previous file turn it on, so that
// references are neither resolved nor protected a second time; any other
// reader on another thread still resolves them.

namespace harvel::model::secrets {

bool raw_secrets();

// Turns the switch on for the calling thread for its lifetime, and puts the
// previous value back on every way out.
class RawSecrets {
public:
    RawSecrets();
    RawSecrets(const RawSecrets&) = delete;
    RawSecrets& operator=(const RawSecrets&) = delete;
    ~RawSecrets();

private:
    bool previous_;
};

}  // namespace harvel::model::secrets
