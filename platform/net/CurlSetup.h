#pragma once

#include "platform/net/HttpClient.h"

#include <cstddef>
#include <memory>
#include <string>

typedef void CURL;
struct curl_slist;

namespace platform {

// The one way every request is put on a libcurl easy handle, shared by the blocking and the
// asynchronous client. Internal to platform/net.
class CurlSetup {
public:
    CurlSetup() = delete;

    struct SlistFree {
        void operator()(curl_slist* list) const;
    };
    using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

    // Initialises libcurl once per process; safe from any thread.
    static void globalInit();
    // Sets method, address, headers, body, time-out, redirects, protocols and the answer
    // limit (0: none) on `easy`. The returned header list and `request.body` must outlive the
    // transfer.
    static HeaderList apply(CURL* easy, const HttpRequest& request, char* errorBuffer, std::size_t maxBodyBytes);
    static HttpError errorFor(int curlCode, const char* errorBuffer);
    // "GET http://..." for the debug log.
    static std::string describe(const HttpRequest& request);
};

}
