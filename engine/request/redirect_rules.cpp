// The default rule leaves hops between Drive hosts to the request step; the
// POST rule notes which hops turned to GET; the bound rule keeps the adapter.

#include "engine/request/redirect_rules.h"

#include "engine/http/curl_error.h"
#include "engine/net/adapter_rules.h"
#include "engine/request/download_context.h"
#include "engine/web/gdrive_hosts.h"

namespace harvel::engine {
namespace {

RedirectAction default_rule(const RedirectStep& step) {
    if (step.visited.empty()) return RedirectAction::follow();
    const Url& last = step.visited.back();
    if (last.host() != step.next.host() && same_port(last, step.next)) {
        return RedirectAction::stop();
    }
    return RedirectAction::follow();
}

class PostRule {
public:
    explicit PostRule(std::shared_ptr<GetSet> get_set) : get_set_(std::move(get_set)) {}

    RedirectAction operator()(const RedirectStep& step) const {
        const bool from_get = step.visited.size() > 1 && get_set_->contains(step.visited.back());
        const bool becomes_get = step.status == 301 || step.status == 302 || step.status == 303;
        if (from_get || becomes_get) {
            get_set_->insert(step.next);
        } else {
            get_set_->erase(step.next);
        }
        return RedirectAction::follow();
    }

private:
    std::shared_ptr<GetSet> get_set_;
};

RedirectAction refused(const RedirectStep& step, RouteError route) {
    ClientError error = client_failure(
        ClientError::Category::Redirect,
        {"error following redirect for url (" + step.next.without_password().text() + ")",
         route.text()});
    error.route = std::move(route);
    return RedirectAction::fail(std::move(error));
}

class BoundRule {
public:
    BoundRule(RedirectPolicy inner, AdapterBinding binding, bool loopback_only)
        : inner_(std::move(inner)), binding_(std::move(binding)), loopback_only_(loopback_only) {}

    RedirectAction operator()(const RedirectStep& step) const {
        if (auto allowed = adapter_binding_for_url(binding_, step.next.host()); !allowed) {
            return refused(step, std::move(allowed.error()));
        }
        if (loopback_only_ && !is_loopback_host(step.next.host())) {
            return refused(step, RouteError{RouteError::Unbound{binding_.name().value_or("")}});
        }
        return inner_ ? inner_(step) : RedirectAction::follow();
    }

private:
    RedirectPolicy inner_;
    AdapterBinding binding_;
    bool loopback_only_;
};

}  // namespace

RedirectPolicy default_redirect_policy() { return default_rule; }

RedirectPolicy post_redirect_policy(std::shared_ptr<GetSet> get_set) {
    return PostRule(std::move(get_set));
}

RedirectPolicy bound_redirect_policy(RedirectPolicy inner, AdapterBinding binding,
                                     bool loopback_only) {
    return BoundRule(std::move(inner), std::move(binding), loopback_only);
}

}  // namespace harvel::engine
