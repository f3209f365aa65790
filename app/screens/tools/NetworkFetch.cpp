/*
 * Ties one HTTP request to the network indicator: start() sets up both and end(), which the
 * destructor also calls, releases both.
 */
#include "app/screens/tools/NetworkFetch.h"

#include "platform/ui/NetworkActivity.h"

NetworkFetch::NetworkFetch() = default;

NetworkFetch::~NetworkFetch()
{
    end();
}

void NetworkFetch::start(platform::HttpRequest request, std::function<void(platform::HttpBody body)> onBody,
    std::function<void(const platform::HttpError& error)> onError)
{
    // A running fetch is not ended here; callers check isRunning() first.
    m_activity = std::make_unique<ui::NetworkActivity>();
    m_connection = platform::HttpConnection::fetch(std::move(request), std::move(onBody), std::move(onError));
}

void NetworkFetch::end()
{
    // With nothing running, end() has no effect.
    if (m_connection)
        m_connection->cancel();
    m_connection.reset();
    m_activity.reset();
}
