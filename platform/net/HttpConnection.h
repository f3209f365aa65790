#pragma once

#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What an asynchronous request reports. Every callback runs on the main RunLoop.
struct HttpConnectionEvents {
    // The answer's header is in: its expected body length (-1 when the server gives none)
    // and the final address after redirects.
    std::function<void(std::int64_t expectedLength, const std::string& finalAddress)> onResponse;
    // A send step of the body: bytes in this step, bytes sent so far, bytes to send in all.
    std::function<void(std::int64_t thisStep, std::int64_t sentSoFar, std::int64_t total)> onSent;
    std::function<void(const HttpBody& chunk)> onData;
    // When set, the body goes here instead of to onData: on the worker thread, as it arrives,
    // with no limit on the whole answer (the sink bounds what it keeps). False stops the
    // request, which ends with an HttpError::NotKept error.
    std::function<bool(std::string_view chunk)> bodySink;
    // Exactly one of these two ends every request that was not cancelled.
    std::function<void()> onFinish;
    std::function<void(const HttpError& error)> onError;
};

// An asynchronous request run on a tracked worker thread (Workers::spawn). cancel(), or
// dropping the last reference, ends it: no callback arrives after that.
// Created and cancelled on the main thread.
class HttpConnection {
public:
    static std::shared_ptr<HttpConnection> start(HttpRequest request, HttpConnectionEvents events);
    // For a caller that wants the whole answer at once: the body is gathered here and handed
    // over when it is complete, or the error instead. Cancelling works as for start().
    static std::shared_ptr<HttpConnection> fetch(HttpRequest request, std::function<void(HttpBody body)> onBody,
        std::function<void(const HttpError& error)> onError);

    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void cancel();
    // True until the request has finished, failed or been cancelled.
    bool isRunning() const;

    struct State;

private:
    explicit HttpConnection(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

}
