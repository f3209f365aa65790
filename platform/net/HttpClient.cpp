#include "platform/net/HttpClient.h"

#include "platform/base/Log.h"
#include "platform/net/CurlSetup.h"

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::atomic<double> g_timeout{30};
std::atomic<std::size_t> g_maxBodyBytes{HttpClient::MaxBodyBytes};

struct Collector {
    HttpBody body;
    bool tooLarge = false;
};

// What a request sets on a handle but for its body: a request of the same shape as the one
// before it on the thread needs only its body set.
struct RequestShape {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeout = 0;
    std::size_t maxBodyBytes = 0;

    // Compared field by field, so that a request of the same shape copies nothing.
    bool isShapeOf(const HttpRequest& request, double requestTimeout, std::size_t requestMaxBodyBytes) const
    {
        return method == request.method && timeout == requestTimeout && maxBodyBytes == requestMaxBodyBytes && url == request.url && headers == request.headers;
    }
};

// One easy handle per thread: curl keeps the connection open between the requests made on it,
// and the options of the last request, with its header list, until a request of another
// shape comes.
class ThreadHandle {
public:
    ThreadHandle()
    {
        if (const CurlApi* curl = CurlSetup::api())
            m_easy = curl->easy_init();
    }
    ~ThreadHandle()
    {
        if (m_easy)
            CurlSetup::api()->easy_cleanup(m_easy);
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    CURL* get() { return m_easy; }

    // Sets `request` on the handle, its answer to go to `collector`; the returned buffer
    // takes curl's error text.
    const char* prepare(const HttpRequest& request, Collector& collector);
    // After a failed transfer the options are set anew for the next request.
    void forget() { m_shape.reset(); }

private:
    CURL* m_easy = nullptr;
    std::optional<RequestShape> m_shape;
    CurlSetup::HeaderList m_headers;
    char m_errorBuffer[CURL_ERROR_SIZE] = {0};
};

// curl hands over the body piece by piece, and returning 0 for a piece makes it stop with a write
// error. The limit itself is still allowed: with a limit of 100 and 90 bytes held, a piece of 10
// fits and one of 11 does not.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* c = static_cast<Collector*>(user);
    size_t n = size * count;
    if (c->body.size() + n > HttpClient::maxBodyBytes()) {
        c->tooLarge = true;
        return 0;
    }
    c->body.insert(c->body.end(), data, data + n);
    return n;
}

}

const char* ThreadHandle::prepare(const HttpRequest& request, Collector& collector)
{
    const CurlApi& curl = *CurlSetup::api();
    const double timeout = request.timeout > 0 ? request.timeout : HttpClient::timeout();
    const std::size_t maxBodyBytes = HttpClient::maxBodyBytes();
    m_errorBuffer[0] = 0;
    if (m_shape && m_shape->isShapeOf(request, timeout, maxBodyBytes)) {
        if (request.method == HttpMethod::Post)
            CurlSetup::applyBody(m_easy, request);
    } else {
        // Reset keeps the open connection and the DNS cache; it drops the previous request's options.
        curl.easy_reset(m_easy);
        m_headers = CurlSetup::apply(m_easy, request, m_errorBuffer, maxBodyBytes);
        curl.easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, collect);
        m_shape = RequestShape { request.method, request.url, request.headers, timeout, maxBodyBytes };
    }
    curl.easy_setopt(m_easy, CURLOPT_WRITEDATA, &collector);
    return m_errorBuffer;
}

void HttpClient::setTimeout(double seconds)
{
    // Zero or a negative value leaves the setting as it was.
    if (seconds > 0)
        g_timeout = seconds;
}

double HttpClient::timeout()
{
    return g_timeout;
}

void HttpClient::setMaxBodyBytes(std::size_t bytes)
{
    if (bytes > 0)
        g_maxBodyBytes = bytes;
}

std::size_t HttpClient::maxBodyBytes()
{
    return g_maxBodyBytes;
}

bool HttpClient::isUsableAddress(const std::string& url)
{
    const CurlApi* curl = CurlSetup::api();
    if (!curl)
        return false;
    CURLU* u = curl->url();
    if (!u)
        return false;
    // Without flags curl does not guess a scheme, so "host/path" is refused.
    bool ok = curl->url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    if (ok && curl->url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && curl->url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string s = scheme;
        ok = (s == "http" || s == "https") && host && *host;
    } else {
        ok = false;
    }
    // Either pointer may still be null here, which curl_free accepts.
    curl->free(scheme);
    curl->free(host);
    curl->url_cleanup(u);
    return ok;
}

std::optional<HttpBody> HttpClient::perform(const HttpRequest& request, HttpError* error)
{
    thread_local ThreadHandle handle;
    CURL* easy = handle.get();
    if (!easy) {
        if (error)
            *error = {CURLE_FAILED_INIT, CurlSetup::api() ? "no curl handle" : CurlSetup::unavailable()};
        return std::nullopt;
    }
    Collector collector;
    const char* errorBuffer = handle.prepare(request, collector);
    if (Log::writesDebug())
        Log::debug(CurlSetup::describe(request));
    CURLcode rc = CurlSetup::api()->easy_perform(easy);
    if (rc != CURLE_OK) {
        handle.forget();
        HttpError e = collector.tooLarge || rc == CURLE_FILESIZE_EXCEEDED ? HttpError{HttpError::TooLarge, "answer too large"} : CurlSetup::errorFor(rc, errorBuffer);
        Log::debug("request failed: " + e.message);
        if (error)
            *error = e;
        return std::nullopt;
    }
    return std::move(collector.body);
}

}
