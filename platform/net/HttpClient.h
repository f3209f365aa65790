#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpBody = std::vector<std::uint8_t>;

enum class HttpMethod {
    Get,
    Post,
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as given; nothing else is added beyond what HTTP itself needs (Host, Content-Length).
    std::vector<std::pair<std::string, std::string>> headers;
    HttpBody body;
    // Seconds; 0 means the process-wide time-out (HttpClient::timeout()).
    double timeout = 0;
};

struct HttpError {
    // The libcurl code, or one of the negative codes below.
    int code = 0;
    std::string message;

    static constexpr int BadAddress = -1;
    static constexpr int Cancelled = -2;
    static constexpr int TooLarge = -3;
    // The body sink refused a chunk (it could not keep it).
    static constexpr int NotKept = -4;
};

// Blocking HTTP on libcurl. The status code is not examined: whatever body the server sends
// is the answer. Redirects are followed (http and https only), nothing is cached and no
// conditional or other extra header is sent. Sequential requests on one thread reuse one
// connection, and one curl handle whose options stay set while the requests differ only in
// their bodies. Callable from any thread.
class HttpClient {
public:
    HttpClient() = delete;

    // The body, or none on a network failure, a time-out or an address curl cannot use.
    static std::optional<HttpBody> perform(const HttpRequest& request, HttpError* error = nullptr);

    // The process-wide time-out in seconds (30 by default); a setting, so tests can shorten it.
    static void setTimeout(double seconds);
    static double timeout();

    // Whether curl can use `url` as an http or https address with a host.
    static bool isUsableAddress(const std::string& url);

    // Answers larger than this are refused, so that a server cannot make the app grow without
    // bound; an asynchronous request whose body goes to a sink (HttpConnectionEvents::bodySink)
    // has no such limit. The limit is a setting (MaxBodyBytes by default), so tests can lower it.
    static constexpr std::size_t MaxBodyBytes = std::size_t(64) << 20;
    static void setMaxBodyBytes(std::size_t bytes);
    static std::size_t maxBodyBytes();
};

}
