#pragma once

#include <functional>
#include <memory>

namespace ui {
class View;
class Window;
}

namespace platform::host {

// The front-most shown view that matches, searched the way a person sees the screen: the
// visible alert or sheet covers everything, else a presented screen does, else the root.
// Unlike the window's own finders it does not ask for an enabled view, so a picker that a
// screen disabled is still found (and reported as such by the caller).
class TopmostView {
public:
    static std::shared_ptr<ui::View> find(const ui::Window& window, const std::function<bool(const ui::View&)>& match);

    template<class T>
    static std::shared_ptr<T> ofType(const ui::Window& window)
    {
        return std::dynamic_pointer_cast<T>(find(window, [](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }));
    }
};

}
