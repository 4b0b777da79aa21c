// The cache asked first, then an evaluation in a helper process, talked to
// from a script thread, awaited by a task or blocked on by a caller outside
// the runtime.

#include "engine/pac/pac_find_proxy.h"

#include <asio/post.hpp>
#include <future>
#include <utility>

#include "engine/async/blocking_pool.h"
#include "engine/pac/detail/ask_helper.h"
#include "engine/pac/detail/script_threads.h"
#include "engine/pac/pac_address.h"

namespace harvel::engine {
namespace {

// An evaluation to run on a script thread; it stores a success in the cache.
class Evaluate {
public:
    Evaluate(std::shared_ptr<const std::string> script, PacAddress address,
             std::uint64_t script_hash, PacEnvironment environment, CancellationToken cancel)
        : script_(std::move(script)),
          address_(std::move(address)),
          script_hash_(script_hash),
          environment_(std::move(environment)),
          cancel_(std::move(cancel)) {}

    PacAnswer operator()() const {
        detail::name_script_thread();
        auto answer = detail::ask_helper(*script_, address_, environment_, cancel_);
        if (!answer) return std::unexpected(std::move(answer.error()));
        std::vector<PacProxy> entries = parse_pac_result(*answer);
        cache_of(environment_).insert(script_hash_, address_.url, entries);
        return entries;
    }

    static PacCache& cache_of(const PacEnvironment& environment) {
        return environment.cache ? *environment.cache : pac_cache();
    }

private:
    std::shared_ptr<const std::string> script_;
    PacAddress address_;
    std::uint64_t script_hash_;
    PacEnvironment environment_;
    CancellationToken cancel_;
};

// The cached answer, a reason not to evaluate, or the evaluation to run.
struct Prepared {
    std::optional<PacAnswer> ready = std::nullopt;
    std::optional<Evaluate> evaluate = std::nullopt;
};

Prepared prepare(std::shared_ptr<const std::string> script, const Url& url,
                 PacEnvironment environment, CancellationToken cancel) {
    if (!script) return {.ready = PacAnswer(std::unexpected(std::string("there is no script")))};
    PacAddress address = pac_address(url);
    const std::uint64_t hash = pac_script_hash(*script);
    if (auto cached = Evaluate::cache_of(environment).find(hash, address.url)) {
        return {.ready = PacAnswer(std::move(*cached))};
    }
    if (detail::script_threads_stopping()) {
        return {.ready = PacAnswer(std::unexpected(std::string("the program is closing")))};
    }
    return {.evaluate = Evaluate(std::move(script), std::move(address), hash,
                                 std::move(environment), std::move(cancel))};
}

}  // namespace

asio::awaitable<PacAnswer> pac_find_proxy(std::shared_ptr<const std::string> script, Url url,
                                          PacEnvironment environment, CancellationToken cancel) {
    Prepared prepared = prepare(std::move(script), url, std::move(environment), std::move(cancel));
    if (prepared.ready) co_return std::move(*prepared.ready);
    Evaluate job = std::move(*prepared.evaluate);
    co_return co_await run_blocking(detail::script_threads(), std::move(job));
}

PacAnswer pac_find_proxy_blocking(std::shared_ptr<const std::string> script, const Url& url,
                                  PacEnvironment environment, CancellationToken cancel) {
    Prepared prepared = prepare(std::move(script), url, std::move(environment), std::move(cancel));
    if (prepared.ready) return std::move(*prepared.ready);
    std::packaged_task<PacAnswer()> task(std::move(*prepared.evaluate));
    auto answer = task.get_future();
    asio::post(detail::script_threads(), std::move(task));
    return answer.get();
}

}  // namespace harvel::engine
