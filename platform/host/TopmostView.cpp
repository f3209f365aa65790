/*
 * Picks one layer of the window and searches it depth first from the front; when that layer has no
 * match the result is null, and the layers beneath are not tried.
 */
#include "platform/host/TopmostView.h"

#include "platform/ui/AlertPanel.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::host {

namespace {

std::shared_ptr<ui::View> search(const std::shared_ptr<ui::View>& view, const std::function<bool(const ui::View&)>& match)
{
    // A hidden or nearly transparent view takes its whole subtree out of the search.
    if (!view || view->isHidden() || view->alpha() < 0.01)
        return nullptr;
    // Later children are drawn on top, so they are tried first.
    const auto& children = view->subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto found = search(*it, match))
            return found;
    return match(*view) ? view : nullptr;
}

}

std::shared_ptr<ui::View> TopmostView::find(const ui::Window& window, const std::function<bool(const ui::View&)>& match)
{
    if (auto alert = window.visibleAlert()) {
        alert->layoutPanel(window.size());
        return search(window.alertLayer(), match);
    }
    if (window.modalLayer() && !window.modalLayer()->subviews().empty())
        return search(window.modalLayer(), match);
    return search(window.view(), match);
}

}
