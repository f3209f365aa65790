#pragma once

// The server API: every call to the account server and the data server, and the few local
// queries that derive status from the stored profile. Almost everything is a static member;
// the one use as an object is the download instance (StartDownload), which lives until it has
// told its delegate.
//
// The class is large, so its definitions are spread over one source file per area
// (QuovisStatus.cpp, QuovisAnswers.cpp, ...); each section below names its file.

#include <string>
#include <vector>

class Quovis {
public:
    // --- Status from the local profile (QuovisStatus.cpp) ---

    // --- Reading server answers (QuovisAnswers.cpp) ---

    // --- Activity upload (QuovisUpload.cpp) ---

    // --- Activity download (QuovisDownload.cpp) ---

    // --- Account service (QuovisAccount.cpp) ---

    // --- Push registration and alert messages (QuovisPush.cpp) ---

    // --- Reminder profile and wish-list sync (QuovisProfileSync.cpp) ---
};
