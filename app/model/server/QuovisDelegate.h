#pragma once

// The receiver of a download's one report (Quovis::StartDownload), on the main thread.
class QuovisDelegate {
public:
    virtual ~QuovisDelegate() = default;

    // Called once when the download ends: YES when the activity answer was read and stored
    // (a non-zero code), NO when the request failed, the answer was unreadable or the
    // database could not be written.
    virtual void DownloadActivitiesFinish(bool finished) = 0;
    // Declared for the screens' sake; no download calls it.
    virtual void DownloadActivitiesError() { }
};
