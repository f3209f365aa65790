#pragma once

#include "app/model/Support/HttpParameter.h"
#include "app/model/Support/HttpUploadFileManagerDelegate.h"

#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class BodySpool;
class HttpConnection;
}

// The app's HTTP client for its own servers: blocking GET and multipart POST, and an
// asynchronous POST that reports to a delegate on the main thread.
//
// Every request is built the same way: the address goes through smartURLForString, nothing
// is taken from a cache, the time-out is the platform's (30 s unless the setting says
// otherwise), a POST carries only the Content-Type header with the boundary, and the status
// code is not examined: whatever body the server sends is the answer.
class HttpUploadFileManager {
public:
    // The body, or none on failure or when the address is unusable. Block the calling thread;
    // callable from any thread.
    static std::optional<platform::HttpBody> HttpGet(const std::string& url);
    static std::optional<platform::HttpBody> HttpPost(const std::string& url, const HttpParameterMap& params);

    // Starts the POST at once. Set the delegate before returning to the main loop; the
    // instance keeps itself alive until it has finished, failed or been stopped, so the
    // caller may drop its reference.
    static std::shared_ptr<HttpUploadFileManager> initWithURL(const std::string& url, const HttpParameterMap& params);
    // Asked with every piece of a spooled answer before it is kept, on the transfer's thread;
    // false refuses the answer there, and the request fails.
    using SpoolAdmission = std::function<bool(std::string_view piece)>;
    // The free space a spooled answer leaves on the device: the transfer stops before it would
    // leave less.
    static constexpr std::uint64_t SpoolKeepsFreeBytes = std::uint64_t(64) << 20;

    // The same for an answer with no size limit: its bytes go to an unnamed private file in the
    // documents folder as they arrive, never to memory, and the delegate reads them in
    // HttpUploadFileManagerDidFinishSpooled. data() stays empty and no receive steps are
    // reported. The answer stops when `admits` refuses a piece or the device's free space
    // would fall under SpoolKeepsFreeBytes.
    static std::shared_ptr<HttpUploadFileManager> initSpooledWithURL(const std::string& url, const HttpParameterMap& params, SpoolAdmission admits = {});

    // The multipart boundary: the device identifier.
    static std::string generateBoundaryString();
    static platform::HttpBody generateFormData(const HttpParameterMap& params);
    // Trims, puts "http://" before an address without a scheme, refuses schemes other than
    // http and https, and percent-encodes what may not stand in an address (keeping the
    // characters with a meaning in addresses and existing %XX escapes).
    static std::optional<std::string> smartURLForString(const std::string& text);
    // A spooled answer's progress reaches the delegate (HttpUploadFileManagerReceiveData) each
    // time this many more bytes are on disk.
    static constexpr std::int64_t SpooledProgressStep = 64 * 1024;

    // Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as %XX with upper-case hex.
    static std::string percentEncode(std::string_view value);
    // "name=value&name=value" with every name and value percent-encoded; no leading "?".
    static std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

    ~HttpUploadFileManager();
    HttpUploadFileManager(const HttpUploadFileManager&) = delete;
    HttpUploadFileManager& operator=(const HttpUploadFileManager&) = delete;

    // Cancels the request, drops the connection and the received bytes, sets bool_finish.
    // No callback arrives afterwards.
    void stop();

    void setDelegate(std::weak_ptr<HttpUploadFileManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<HttpUploadFileManagerDelegate> delegate() const { return m_delegate.lock(); }

    bool bool_finish() const { return m_finish; }
    // The answer received so far.
    const platform::HttpBody& data() const { return m_data; }
    bool connect() const { return m_connect != nullptr; }

    std::int64_t UpDataThisLength() const { return m_upThis; }
    std::int64_t UpDataFromNowLength() const { return m_upFromNow; }
    std::int64_t UpDataTotalLength() const { return m_upTotal; }
    std::int64_t ReceiveDataThisLength() const { return m_receiveThis; }
    std::int64_t ReceiveDataFromNowLength() const { return m_receiveFromNow; }
    std::int64_t ReceiveDataTotalLength() const { return m_receiveTotal; }

private:
    HttpUploadFileManager() = default;
    void start(const std::string& url, const HttpParameterMap& params, bool spooled, SpoolAdmission admits = {});
    void fail(const platform::HttpError& error);
    void finish();
    void received(const platform::HttpBody& chunk);
    // A spooled answer has `soFar` bytes on disk: the delegate hears of it as of received data.
    void spooled(std::int64_t soFar);
    void sent(std::int64_t thisStep, std::int64_t soFar, std::int64_t total);

    std::shared_ptr<platform::HttpConnection> m_connect;
    platform::HttpBody m_data;
    // The answer of a spooled request; shared with the worker that writes it.
    std::shared_ptr<platform::BodySpool> m_spool;
    std::weak_ptr<HttpUploadFileManagerDelegate> m_delegate;
    // Held while the request runs, so that a caller may drop its reference.
    std::shared_ptr<HttpUploadFileManager> m_self;
    bool m_finish = true;
    std::int64_t m_upThis = 0;
    std::int64_t m_upFromNow = 0;
    std::int64_t m_upTotal = 0;
    std::int64_t m_receiveThis = 0;
    std::int64_t m_receiveFromNow = 0;
    std::int64_t m_receiveTotal = 0;
};

// The same blocking POST as HttpUploadFileManager::HttpPost, of forms already written
// (MultipartForm under generateBoundaryString()) to one address, one after another: the
// address is checked and the request made once, and each form only sets the body.
class HttpFormPoster {
public:
    explicit HttpFormPoster(std::string url) : m_url(std::move(url)) {}

    // The answer, or none on failure or when the address is unusable.
    std::optional<platform::HttpBody> post(platform::HttpBody formData);

private:
    // The request is made at the first post: a run with nothing to send loads no transport.
    std::string m_url;
    bool m_made = false;
    // None when the address is unusable.
    std::optional<platform::HttpRequest> m_request;
};
