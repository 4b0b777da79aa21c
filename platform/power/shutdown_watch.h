#pragma once
// The computer going down, as logind announces it: a "delay" inhibitor for
// shutdown is held from the start, so that logind waits (up to its own
// limit) for `on_shutdown` to save what must be saved; the inhibitor is
// let go as soon as it returns. A shutdown called off (another program
// kept the session, or the user cancelled) is told to `on_called_off` and
// takes the inhibitor again. The watch runs on a thread "session end" of its own and is
// stopped by its destructor.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace harvel::platform {

class ShutdownWatch {
public:
    // Nothing started when the system bus or logind cannot be reached: the
    // error says why (the program ends as signals end it then).
    static std::expected<std::unique_ptr<ShutdownWatch>, std::string> start(
        std::function<void()> on_shutdown, std::function<void()> on_called_off = {});

    ShutdownWatch(const ShutdownWatch&) = delete;
    ShutdownWatch& operator=(const ShutdownWatch&) = delete;
    ~ShutdownWatch();

    struct Shared;

private:
    explicit ShutdownWatch(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace harvel::platform
