/*
 * Binds libcurl's functions at run time and turns an HttpRequest into options on an easy handle.
 * apply() sets up a whole request and leaves a POST's body to applyBody(), which can also be
 * called alone to swap the body on a handle already set up. Both need api() to have succeeded,
 * while errorFor() also works without the library.
 */
#include "platform/net/CurlSetup.h"

#include <cmath>

namespace platform {

CurlApi::CurlApi(SharedLibrary& library)
{
    library.resolve(global_init, "curl_global_init");
    library.resolve(easy_init, "curl_easy_init");
    library.resolve(easy_cleanup, "curl_easy_cleanup");
    library.resolve(easy_reset, "curl_easy_reset");
    library.resolve(easy_setopt, "curl_easy_setopt");
    library.resolve(easy_getinfo, "curl_easy_getinfo");
    library.resolve(easy_perform, "curl_easy_perform");
    library.resolve(easy_strerror, "curl_easy_strerror");
    library.resolve(slist_append, "curl_slist_append");
    library.resolve(slist_free_all, "curl_slist_free_all");
    library.resolve(url, "curl_url");
    library.resolve(url_set, "curl_url_set");
    library.resolve(url_get, "curl_url_get");
    library.resolve(url_cleanup, "curl_url_cleanup");
    library.resolve(free, "curl_free");
    // After a failed lookup global_init may still be null, so it is called only when no failure
    // was recorded.
    if (library.failure().empty())
        global_init(CURL_GLOBAL_DEFAULT);
}

const CurlApi* CurlSetup::api()
{
    return LibraryFunctions<CurlApi>::get();
}

const std::string& CurlSetup::unavailable()
{
    return LibraryFunctions<CurlApi>::unavailable();
}

void CurlSetup::SlistFree::operator()(curl_slist* list) const
{
    // A list exists only once libcurl is open.
    CurlSetup::api()->slist_free_all(list);
}

CurlSetup::HeaderList CurlSetup::apply(CURL* easy, const HttpRequest& request, char* errorBuffer, std::size_t maxBodyBytes)
{
    const CurlApi& curl = *api();
    curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // libcurl keeps this pointer and writes through it during the transfer, so the buffer needs
    // CURL_ERROR_SIZE bytes and must outlive its use by the handle.
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Worker threads must never be hit by curl's SIGALRM time-outs.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a protocol list of their own, with a wider default than http and https.
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    double seconds = request.timeout > 0 ? request.timeout : HttpClient::timeout();
    // Rounded up because libcurl takes 0 as no time-out: 0.0004 s becomes 1 ms, where truncation
    // would give 0.
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(seconds * 1000)));
    if (maxBodyBytes > 0)
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));

    curl_slist* headers = nullptr;
    for (auto& [name, value] : request.headers)
        headers = curl.slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpMethod::Post) {
        // curl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        headers = curl.slist_append(headers, "Expect:");
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        applyBody(easy, request);
    } else {
        curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A GET without headers leaves the list null, and the smart pointer then never calls
    // SlistFree.
    return HeaderList(headers);
}

void CurlSetup::applyBody(CURL* easy, const HttpRequest& request)
{
    const CurlApi& curl = *api();
    // An empty body still needs a pointer: with none curl would read the body from stdin.
    static const char empty[1] = {0};
    const void* fields = request.body.empty() ? static_cast<const void*>(empty) : request.body.data();
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS, fields);
    // The size is given explicitly because the body may hold zero bytes and has no terminator for
    // libcurl to find. It also replaces the size left by the previous body on a reused handle.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
}

HttpError CurlSetup::errorFor(int curlCode, const char* errorBuffer)
{
    HttpError error;
    error.code = curlCode;
    const CurlApi* curl = api();
    error.message = curl ? curl->easy_strerror(static_cast<CURLcode>(curlCode)) : unavailable();
    // The buffer holds detail only if libcurl wrote some. ThreadHandle::prepare() clears its first
    // byte before each request, so the text of an earlier failure is not appended here.
    if (errorBuffer && *errorBuffer)
        error.message += std::string(": ") + errorBuffer;
    return error;
}

// A POST is logged with its body's size, not its content: a 12-byte body ends the line with "(12
// bytes)".
std::string CurlSetup::describe(const HttpRequest& request)
{
    std::string line = request.method == HttpMethod::Post ? "POST " : "GET ";
    line += request.url;
    if (request.method == HttpMethod::Post)
        line += " (" + std::to_string(request.body.size()) + " bytes)";
    return line;
}

}
