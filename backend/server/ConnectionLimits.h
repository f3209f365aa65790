#pragma once

#include <cstddef>
#include <cstdint>

namespace velnor::backend {

// What one client connection may take of the server: time, bytes and its share of the
// connections. A client that trickles its request one byte at a time still has to finish
// the head and the body within their bounds, counted from the request's first byte.
struct ConnectionLimits {
    std::int64_t headMillis = 10'000;    // from a request's first byte to the end of its head
    std::int64_t requestMillis = 60'000; // from its first byte to the end of its body
    std::int64_t answerMillis = 60'000;  // from the first byte of an answer to its last
    std::int64_t idleMillis = 10'000;    // a kept-alive connection waiting for its next request
    std::int64_t busyIdleMillis = 1'000; // the same while half of maxConnections are open
    std::size_t maxConnections = 1024;
    std::size_t maxPerAddress = 128;
    std::size_t bodyBytes = 16 * 1024 * 1024; // one request's body, however it is sent
    // A head is refused past either bound, whether it is still coming or already whole.
    std::size_t headBytes = 64 * 1024;
    std::size_t headLines = 100; // header lines after the request line
    // Requests whose body is at most this long wait in the reception until they are whole,
    // so only larger (or chunked) bodies are read on a worker thread.
    std::size_t bufferedBody = 1024 * 1024;
};

}
