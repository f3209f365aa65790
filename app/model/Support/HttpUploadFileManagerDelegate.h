#pragma once

#include "platform/net/BodySpool.h"
#include "platform/net/HttpClient.h"

#include <cstdint>

// The receiver of an asynchronous request's reports, all on the main thread. Only the
// completion must be handled; the rest have empty default bodies.
class HttpUploadFileManagerDelegate {
public:
    virtual ~HttpUploadFileManagerDelegate() = default;

    // The whole answer body.
    virtual void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) = 0;
    // The answer of a request started with initSpooledWithURL, to be read during the call;
    // override it to read the answer in pieces. By default the whole answer goes to
    // HttpUploadFileManagerDidFinish.
    virtual void HttpUploadFileManagerDidFinishSpooled(const platform::BodySpool& answer);
    virtual void HttpUploadFileManagerError(const platform::HttpError&) { }
    // This chunk's length, bytes received so far (with this chunk), expected total (-1 when unknown).
    virtual void HttpUploadFileManagerReceiveData(std::int64_t, std::int64_t, std::int64_t) { }
    // Bytes sent in this step, bytes sent so far, bytes to send in all.
    virtual void HttpUploadFileManagerUpData(std::int64_t, std::int64_t, std::int64_t) { }
};
