// The self-hosted code parsed once at start-up and kept for good, so that a
// fresh runtime for each evaluation costs about a millisecond.

#include "engine/pac/helper/script_engine.h"

#include <js/BuildId.h>
#include <js/Context.h>
#include <js/ContextOptions.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Stack.h>
#include <jsapi.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace harvel::engine::detail {
namespace {

// Self-hosted code parsed once and decoded by every later runtime, which
// makes a fresh runtime cheap (about a millisecond). SpiderMonkey keeps
// pointers into it until it shuts down, so it is never freed.
std::vector<std::uint8_t>& self_hosted_cache() {
    static auto* cache = new std::vector<std::uint8_t>();
    return *cache;
}

bool keep_self_hosted(JSContext*, JS::SelfHostedCache cache) {
    self_hosted_cache().assign(cache.begin(), cache.end());
    return true;
}

// The cache is only ever read back by this same binary, so a fixed text
// serves as its build id.
bool build_id(JS::BuildIdCharVector* id) {
    static constexpr char text[] = "harvel-pac-self-hosted";
    return id->append(text, sizeof text - 1);
}

std::once_flag started_once;
bool started = false;

void start_once() {
    if (!JS_Init()) return;
    JS::SetProcessBuildIdOp(build_id);
    // The library asks that the first context be made before any other
    // thread makes one; call_once holds the others back meanwhile.
    JSContext* first = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (first == nullptr) return;
    const bool parsed = JS::InitSelfHostedCode(first, nullptr, keep_self_hosted);
    JS_DestroyContext(first);
    started = parsed && !self_hosted_cache().empty();
}

}  // namespace

bool start_script_engine() {
    std::call_once(started_once, start_once);
    return started;
}

void DropContext::operator()(JSContext* cx) const { JS_DestroyContext(cx); }

std::expected<ScriptContext, std::string> new_script_context(const PacLimits& limits) {
    // The engine takes the limit as 32 bits.
    const auto heap = static_cast<std::uint32_t>(
        std::min<std::size_t>(limits.memory_bytes, std::numeric_limits<std::uint32_t>::max()));
    ScriptContext cx(JS_NewContext(heap));
    if (!cx) return std::unexpected(std::string("out of memory: no script runtime"));
    JS_SetGCParameter(cx.get(), JSGC_MAX_BYTES, heap);
    JS_SetNativeStackQuota(cx.get(), limits.stack_bytes);
    JS::ContextOptionsRef(cx.get()).setWasm(false).setAsmJS(false);
    const auto& cache = self_hosted_cache();
    if (!JS::InitSelfHostedCode(cx.get(), JS::SelfHostedCache(cache.data(), cache.size()))) {
        return std::unexpected(std::string("out of memory: no self-hosted code"));
    }
    return cx;
}

}  // namespace harvel::engine::detail
