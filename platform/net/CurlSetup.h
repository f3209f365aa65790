#pragma once

#include "platform/net/HttpClient.h"

#include "platform/base/SharedLibrary.h"

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// The libcurl functions the app calls; libcurl is initialised once they are looked up.
struct CurlApi {
    static constexpr std::array<const char*, 3> names { "libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so" };
    static constexpr const char* missing = "libcurl is not installed (the libcurl4 package makes every request)";
    explicit CurlApi(SharedLibrary& library);

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// The one way every request is put on a libcurl easy handle, shared by the blocking and the
// asynchronous client. Internal to platform/net.
class CurlSetup {
public:
    CurlSetup() = delete;

    struct SlistFree {
        void operator()(curl_slist* list) const;
    };
    using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

    // libcurl, opened and initialised on the first call (safe from any thread): the loader
    // need not map it and the two dozen libraries it pulls in at every start of the app.
    // nullptr when it cannot be opened; unavailable() then says why.
    static const CurlApi* api();
    static const std::string& unavailable();
    // Sets method, address, headers, body, time-out, redirects, protocols and the answer
    // limit (0: none) on `easy`. The returned header list and `request.body` must outlive the
    // transfer.
    static HeaderList apply(CURL* easy, const HttpRequest& request, char* errorBuffer, std::size_t maxBodyBytes);
    // Sets only the body of a POST on a handle that apply() set up for a request of the same
    // method, address, headers and limits.
    static void applyBody(CURL* easy, const HttpRequest& request);
    static HttpError errorFor(int curlCode, const char* errorBuffer);
    // "GET http://..." for the debug log.
    static std::string describe(const HttpRequest& request);
};

}
