// The three hooks, each a question to the program: a look-up whose time
// does not count against the script's budget, this computer's address, and
// the clock in UTC or shifted to local time.

#include "engine/pac/helper/script_hooks.h"

#include <js/CallArgs.h>
#include <js/CharacterEncoding.h>
#include <js/Context.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>
#include <jsapi.h>

#include <chrono>
#include <string>

#include "engine/pac/helper/evaluation.h"
#include "engine/pac/helper/rooting.h"

namespace harvel::engine::detail {
namespace {

Evaluation& evaluation_of(JSContext* cx) {
    return *static_cast<Evaluation*>(JS_GetContextPrivate(cx));
}

bool return_text(JSContext* cx, JS::CallArgs& args, const std::string& text) {
    JSString* string = JS_NewStringCopyN(cx, text.data(), text.size());
    if (string == nullptr) return false;
    args.rval().setString(string);
    return true;
}

bool resolve_hook(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString host(cx, JS::ToString(cx, args.get(0)));
    if (!host) return false;
    JS::UniqueChars host_text = JS_EncodeStringToUTF8(cx, host);
    if (!host_text) return false;

    Evaluation& evaluation = evaluation_of(cx);
    const auto started = std::chrono::steady_clock::now();
    const std::string address = evaluation.parent.resolve(host_text.get());
    evaluation.deadline.add_lookup_time(std::chrono::steady_clock::now() - started);
    return return_text(cx, args, address);
}

bool my_ip_hook(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return return_text(cx, args, evaluation_of(cx).parent.my_ip());
}

// Milliseconds since 1970 of the wanted time: UTC when the argument is
// true, else local time shifted so that a Date's UTC fields show it.
bool now_hook(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const PacTime time = evaluation_of(cx).parent.now();
    auto since_epoch = time.now.time_since_epoch();
    if (!JS::ToBoolean(args.get(0))) since_epoch += time.local_offset;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch);
    args.rval().setNumber(static_cast<double>(milliseconds.count()));
    return true;
}

}  // namespace

bool define_script_hooks(JSContext* cx, JS::HandleObject global) {
    return JS_DefineFunction(cx, global, "__qrvResolve", resolve_hook, 1, 0) != nullptr &&
           JS_DefineFunction(cx, global, "__qrvMyIp", my_ip_hook, 0, 0) != nullptr &&
           JS_DefineFunction(cx, global, "__qrvNow", now_hook, 1, 0) != nullptr;
}

}  // namespace harvel::engine::detail
