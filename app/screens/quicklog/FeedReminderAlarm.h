#pragma once

// The next-feed reminder on the main loop: a local alert ("喂奶时间到了") at the moment
// FeedReminder gives, on the app's clock (the headless host's virtual one too), with no
// network. reschedule() sets it anew from the records stored now; call it whenever feedings or
// the switch may have changed (the quick log after each action, the home screen, the return
// to the front).
class FeedReminderAlarm {
public:
    static constexpr const char* title = "喂奶时间到了";
    static constexpr int alertTag = 90;

    static void reschedule();
    // The moment it is set for, or a negative number when none is.
    static double pendingAt();
};
