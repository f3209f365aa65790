#include "platform/net/CurlSetup.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace platform {

void CurlSetup::SlistFree::operator()(curl_slist* list) const
{
    curl_slist_free_all(list);
}

void CurlSetup::globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlSetup::HeaderList CurlSetup::apply(CURL* easy, const HttpRequest& request, char* errorBuffer, std::size_t maxBodyBytes)
{
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Worker threads must never be hit by curl's SIGALRM time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    double seconds = request.timeout > 0 ? request.timeout : HttpClient::timeout();
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(seconds * 1000)));
    if (maxBodyBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));

    curl_slist* headers = nullptr;
    for (auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpMethod::Post) {
        // curl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // An empty body still needs a pointer: with none curl would read the body from stdin.
        static const char empty[1] = {0};
        const void* fields = request.body.empty() ? static_cast<const void*>(empty) : request.body.data();
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, fields);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return HeaderList(headers);
}

HttpError CurlSetup::errorFor(int curlCode, const char* errorBuffer)
{
    HttpError error;
    error.code = curlCode;
    error.message = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    if (errorBuffer && *errorBuffer)
        error.message += std::string(": ") + errorBuffer;
    return error;
}

std::string CurlSetup::describe(const HttpRequest& request)
{
    std::string line = request.method == HttpMethod::Post ? "POST " : "GET ";
    line += request.url;
    if (request.method == HttpMethod::Post)
        line += " (" + std::to_string(request.body.size()) + " bytes)";
    return line;
}

}
