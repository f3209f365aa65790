/*
 * Keeps a fixed list of six videos, built on the first call and shared by reference afterwards,
 * and checks file names against it.
 */
#include "backend/account/VideoCatalogue.h"

namespace velnor::backend {

const std::vector<VideoEntry>& VideoCatalogue::entries()
{
    static const std::vector<VideoEntry> list {
        {"新生儿抚触入门", "video1.jpg", "video1.mp4"},
        {"如何给宝宝洗澡", "video2.jpg", "video2.mp4"},
        {"母乳喂养的正确姿势", "video3.jpg", "video3.mp4"},
        {"宝宝哭闹怎么办", "video4.jpg", "video4.mp4"},
        {"孕期营养与饮食", "video5.jpg", "video5.mp4"},
        {"产后恢复操", "video6.jpg", "video6.mp4"},
    };
    return list;
}

bool VideoCatalogue::isCatalogueFile(const std::string& fileName)
{
    // The match is exact, so a name with a path in front does not pass.
    for (const auto& entry : entries()) {
        if (entry.thumbnail == fileName || entry.video == fileName)
            return true;
    }
    return false;
}

}
