#pragma once

// The server API: every call to the account server and the data server, and the few local
// queries that derive status from the stored profile. A class with only static members.
//
// The class is large, so its definitions are spread over one source file per area
// (QuovisStatus.cpp, QuovisAnswers.cpp, ...); each section below names its file.

#include <string>
#include <vector>

class Quovis {
public:
    Quovis() = delete;

    // --- Status from the local profile (QuovisStatus.cpp) ---

    // --- Reading server answers (QuovisAnswers.cpp) ---
};
