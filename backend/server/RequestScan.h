#pragma once

#include "backend/server/ConnectionLimits.h"

#include <string_view>

namespace velnor::backend {

// Looks at the bytes a connection has received so far and says whether its next request
// can go to a worker: a whole head and, for a short body of known length, the whole body.
// Everything else (a chunked or long body, an Expect header) goes to a worker once the head is
// there, where the stream's own bounds apply.
class RequestScan {
public:
    // HeadOnly: the head is there, a short body is still coming. TooLong: the head is past its
    // bytes or its lines, whether it is whole or still coming; it is not served.
    enum class State { Incomplete, HeadOnly, Ready, TooLong };
    static State of(std::string_view bytes, const ConnectionLimits& limits);
};

}
