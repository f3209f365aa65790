#pragma once

#include <string>

namespace platform {

// A stable identifier of this device: made once per sandbox from random bytes and kept in
// Library/DeviceIdentifier. Upper-case hex with hyphens, never a CR or LF.
class DeviceIdentifier {
public:
    static std::string get();
    // Forgets the cached value (tests switch sandboxes).
    static void reset();
};

}
