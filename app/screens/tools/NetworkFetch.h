#pragma once

#include "platform/net/HttpConnection.h"

#include <functional>
#include <memory>

namespace ui {
class NetworkActivity;
}

// A whole-answer request of the video class, with the status bar's network-activity indicator
// on while it runs. Ending it, or dropping it, cancels the request: no callback comes after.
class NetworkFetch {
public:
    NetworkFetch();
    ~NetworkFetch();
    NetworkFetch(const NetworkFetch&) = delete;
    NetworkFetch& operator=(const NetworkFetch&) = delete;

    void start(platform::HttpRequest request, std::function<void(platform::HttpBody body)> onBody,
        std::function<void(const platform::HttpError& error)> onError);
    void end();
    bool isRunning() const { return m_connection != nullptr; }

private:
    std::shared_ptr<platform::HttpConnection> m_connection;
    std::unique_ptr<ui::NetworkActivity> m_activity;
};
