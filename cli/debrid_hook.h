#pragma once
// The application's premium-link accounts as the commands that download
// (`get`, `resume`) reach them: which account, if any, unlocks a link. The
// entry receives it from the program's start-up and hands it on untouched;
// its operation comes with the accounts themselves.

namespace harvel::cli {

class DebridHook {
public:
    virtual ~DebridHook() = default;
};

}  // namespace harvel::cli
