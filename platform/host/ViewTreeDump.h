#pragma once

#include <nlohmann/json.hpp>

namespace ui {
class View;
class Window;
}

namespace platform::host {

// The view tree as the automation's `dump` reports it: each node
// {"class","frame":[x,y,w,h] in window coordinates,"tag","text","picture","hidden","alpha",
// "enabled","children":[...]}, children in drawing order, so the modal layer (presented
// screens, then alerts and sheets) comes last. Texts are what a person sees (a secure
// field shows bullets, never its text).
class ViewTreeDump {
public:
    // Keys keep the order above, as the protocol's answers show them.
    static nlohmann::ordered_json window(const ui::Window& window);
    static nlohmann::ordered_json view(const ui::View& view);
};

}
