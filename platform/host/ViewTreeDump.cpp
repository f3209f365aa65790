#include "platform/host/ViewTreeDump.h"

#include "platform/ui/AlertPanel.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::host {

nlohmann::ordered_json ViewTreeDump::view(const ui::View& view)
{
    ui::Rect frame = view.frameInWindow();
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : view.subviews())
        children.push_back(ViewTreeDump::view(*child));
    return {
        { "class", view.className() },
        { "frame", { frame.x, frame.y, frame.width, frame.height } },
        { "tag", view.tag() },
        { "text", view.displayedText() },
        { "picture", view.displayedPicture() },
        { "hidden", view.isHidden() },
        { "alpha", view.alpha() },
        { "enabled", view.isEnabled() },
        { "children", std::move(children) },
    };
}

nlohmann::ordered_json ViewTreeDump::window(const ui::Window& window)
{
    // An alert whose texts changed since it was shown gets its buttons and labels anew.
    if (auto alert = window.visibleAlert())
        alert->layoutPanel(window.size());
    nlohmann::ordered_json tree = view(*window.view());
    // The layers normally sit in the top view; one that does not still belongs at the end.
    for (const auto* layer : { &window.modalLayer(), &window.alertLayer() }) {
        if (*layer && !(*layer)->isDescendantOf(*window.view()))
            tree["children"].push_back(view(**layer));
    }
    return tree;
}

}
