#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace ui {

// An action bound to a member function of a target held weakly: once the target is gone,
// the action does nothing. `weakAction(self, &Screen::save)` or, with bound arguments,
// `weakAction(self, &Screen::pressed, 3)`.
template<class T, class U, class... Bound>
std::function<void()> weakAction(const std::shared_ptr<T>& target, void (U::*method)(Bound...), std::decay_t<Bound>... args)
{
    std::weak_ptr<T> weak = target;
    return [weak, method, tuple = std::make_tuple(std::move(args)...)]() {
        if (auto strong = weak.lock())
            std::apply([&](const auto&... a) { (static_cast<U*>(strong.get())->*method)(a...); }, tuple);
    };
}

template<class T, class U, class... Bound>
std::function<void()> weakAction(const std::weak_ptr<T>& target, void (U::*method)(Bound...), std::decay_t<Bound>... args)
{
    return [weak = target, method, tuple = std::make_tuple(std::move(args)...)]() {
        if (auto strong = weak.lock())
            std::apply([&](const auto&... a) { (static_cast<U*>(strong.get())->*method)(a...); }, tuple);
    };
}

// A callback that runs `fn(target)` only while the target lives.
template<class T, class F>
auto weakCall(const std::shared_ptr<T>& target, F fn)
{
    std::weak_ptr<T> weak = target;
    return [weak, fn = std::move(fn)](auto&&... args) {
        if (auto strong = weak.lock())
            fn(*strong, std::forward<decltype(args)>(args)...);
    };
}

}
