#pragma once

#include <string>

// What the person is told of a red egg send or of the checks before it: the alert "发送提示"
// with the outcome's message (one of the RedEggSend outcome codes) and the one button "确定".
class RedEggOutcomeAlert {
public:
    static std::string message(int outcome);
    static void show(int outcome);
};
