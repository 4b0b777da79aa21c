// The interrupt callback that ends a script once its deadline has passed,
// and the run set up around it on a fresh context.

#include "engine/pac/detail/evaluate_script.h"

#include <js/Context.h>
#include <js/Interrupt.h>

#include <chrono>

#include "engine/pac/detail/evaluation.h"
#include "engine/pac/detail/run_pac_script.h"
#include "engine/pac/detail/script_engine.h"
#include "engine/pac/detail/watchdog.h"

namespace harvel::engine::detail {
namespace {

// The engine also calls this for reasons of its own (garbage collection),
// so it ends the script only when the deadline has really passed. Ending
// it this way cannot be caught by the script.
bool deadline_check(JSContext* cx) {
    auto* evaluation = static_cast<Evaluation*>(JS_GetContextPrivate(cx));
    if (evaluation == nullptr || !evaluation->deadline.passed()) return true;
    evaluation->interrupted = true;
    return false;
}

}  // namespace

std::expected<std::string, std::string> evaluate_script(const std::string& script,
                                                        const std::string& url,
                                                        const std::string& host,
                                                        const PacEnvironment& environment) {
    if (!start_script_engine()) {
        return std::unexpected(std::string("the script engine could not start"));
    }
    auto cx = new_script_context(environment.limits);
    if (!cx) return std::unexpected(std::move(cx.error()));

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + environment.limits.budget;
    DeadlineCell cell(cx->get(), deadline, deadline + environment.limits.lookup_allowance);
    Evaluation evaluation{.deadline = cell, .environment = environment};
    JS_SetContextPrivate(cx->get(), &evaluation);
    JS_AddInterruptCallback(cx->get(), deadline_check);

    auto answer = run_pac_script(cx->get(), evaluation, script, url, host);
    JS_SetContextPrivate(cx->get(), nullptr);
    return answer;
}

}  // namespace harvel::engine::detail
