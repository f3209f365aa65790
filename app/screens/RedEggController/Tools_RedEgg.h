#pragma once

#include "app/screens/RedEggController/contactsNavigationControllerDelegate.h"
#include "app/screens/RedEggController/textNavigationControllerDelegate.h"
#include "app/model/server/RedEggSend.h"
#include "app/screens/kit/AnnouncementTabsTarget.h"

#include "platform/services/ImagePicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class HttpUploadFileManager;

namespace platform {
class Image;
}

namespace ui {
class Button;
class ImageView;
class TextView;
}

// The red egg birth announcement "诞生通知": the baby photo under the template, a short text
// over it, and a share menu that sends the composed picture and text as a multimedia message
// to picked contacts, or shares them to Weibo. The announcement tabs of the shell reach it
// through AnnouncementTabsTarget (album, camera, share menu).
class Tools_RedEgg : public ui::ViewController,
                     public AnnouncementTabsTarget,
                     public textNavigationControllerDelegate,
                     public contactsNavigationControllerDelegate,
                     public ui::ActionSheetDelegate {
public:
    static constexpr int textButTag = 401;
    static constexpr std::size_t shownTextLength = 30;
    static constexpr const char* emptyShareText = "via Zarnet团百宝袋";

    static std::shared_ptr<Tools_RedEgg> create();

    // The tabs of the shell.
    void usePhotoblums() override;
    void useCamera() override;
    void actionsInSheet() override;

    void writeMMs();
    void sendMMs();
    // The 130 x 97 announcement picture: the photo stretched over the whole area, "Kuang.png"
    // over it. Saved to the photo album and returned.
    std::shared_ptr<platform::Image> cutPicture();
    void checkRedEggSendMMS();
    void showNavigationBar();

    // Results of the image picker: the photo is shown, measured and sent upright.
    void imagePickerController(const platform::ImagePicker::Pick& info);
    void imagePickerControllerDidCancel();

    void textNavigationControllerFinished(const std::string& text) override;
    void textNavigationControllerFinishedAndGotoNext(const std::string& text) override;
    void contactsNavigationComeBack() override;
    void contactsNavigationControllerFinished(const std::vector<std::string>& numbers) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void redEggSendFinished(int outcome);

    bool busy() const { return m_busy; }
    int sendMMStag() const { return m_sendMMStag; }
    const std::shared_ptr<HttpUploadFileManager>& manager() const { return m_manager; }
    const std::shared_ptr<platform::Image>& tempImage() const { return m_tempImage; }
    // The photo as shown (upright), or none.
    const std::shared_ptr<platform::Image>& photo() const { return m_photo; }
    const std::shared_ptr<ui::ImageView>& modelView() const { return m_modelView; }
    const std::shared_ptr<ui::ImageView>& babyView() const { return m_babyView; }
    const std::shared_ptr<ui::TextView>& textView() const { return m_textView; }
    const std::shared_ptr<ui::Button>& textBut() const { return m_textBut; }

    void loadView() override;
    std::string className() const override { return "Tools_RedEgg"; }

private:
    enum class SubScreen {
        None,
        ImagePicker,
        TextEditor,
        Recipients,
    };

    Tools_RedEgg() = default;
    void closeSubScreen();
    void presentModal(const std::shared_ptr<ui::ViewController>& controller, SubScreen kind);
    void dismissModal();
    void presentImagePicker(bool camera);
    void showText(const std::string& text);
    void shareToWeibo();

    std::shared_ptr<ui::ImageView> m_modelView;
    std::shared_ptr<ui::ImageView> m_babyView;
    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<ui::Button> m_textBut;
    std::shared_ptr<platform::Image> m_photo;
    bool m_busy = false;
    SubScreen m_subScreen = SubScreen::None;
    int m_sendMMStag = 0;
    std::shared_ptr<HttpUploadFileManager> m_manager;
    std::shared_ptr<platform::Image> m_tempImage;
};
