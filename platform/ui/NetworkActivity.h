#pragma once

namespace ui {

// The status bar's network-activity indicator: it spins while at least one load holds a
// NetworkActivity. Holding one for the life of a request (instead of showing and hiding a
// flag) keeps the indicator right when several loads overlap and finish in any order, and
// a load that is dropped or fails can never leave it spinning. Main thread only.
class NetworkActivity {
public:
    NetworkActivity();
    ~NetworkActivity();
    NetworkActivity(const NetworkActivity&) = delete;
    NetworkActivity& operator=(const NetworkActivity&) = delete;

    // Whether the status bar shows the indicator now.
    static bool isIndicatorVisible();
};

}
