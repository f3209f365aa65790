/*
 * Runs a blocking request on a curl handle that belongs to the calling thread and gathers the
 * answer in memory through collect(). The time-out and the body limit are process-wide atomics,
 * which other threads may change while requests run. perform() reports a failure by returning none
 * and fills in the error if the caller passed one. isUsableAddress() only parses an address and
 * connects to nothing.
 */
#include "platform/net/HttpClient.h"

#include "platform/base/Log.h"
#include "platform/net/CurlSetup.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<double> g_timeout{30};
std::atomic<std::size_t> g_maxBodyBytes{HttpClient::MaxBodyBytes};

// One easy handle per thread: curl keeps the connection open between the requests made on it.
class ThreadHandle {
public:
    // This runs once per thread. If it gets no handle, later calls of perform() on the same thread
    // fail too, without another try.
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
    CURL* get() { return m_easy; }

private:
    CURL* m_easy = nullptr;
};

struct Collector {
    HttpBody body;
    bool tooLarge = false;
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
    const CurlApi& curl = *CurlSetup::api();
    // Reset keeps the open connection and the DNS cache; it drops the previous request's options.
    curl.easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Collector collector;
    auto headers = CurlSetup::apply(easy, request, errorBuffer, HttpClient::maxBodyBytes());
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &collector);

    if (Log::writesDebug())
        Log::debug(CurlSetup::describe(request));
    CURLcode rc = curl.easy_perform(easy);
    // The handle lives on after this call but the header list does not, so the handle must let go
    // of it.
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    if (rc != CURLE_OK) {
        // The flag has to be checked because curl reports a refused piece only as a write error.
        HttpError e = collector.tooLarge || rc == CURLE_FILESIZE_EXCEEDED ? HttpError{HttpError::TooLarge, "answer too large"} : CurlSetup::errorFor(rc, errorBuffer);
        Log::debug("request failed: " + e.message);
        if (error)
            *error = e;
        return std::nullopt;
    }
    return std::move(collector.body);
}

}
