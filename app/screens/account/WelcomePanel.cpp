/*
 * Builds the parts the login and quick registration panels share and handles their keyboard and
 * closing. A concrete panel calls build once it is owned by a shared_ptr; from then on button taps
 * arrive at its buttonPressed, while editing events raise and lower the panel through m_lift. The
 * welcome screen is held weakly, so the panel never keeps it alive.
 */
#include "app/screens/account/WelcomePanel.h"


#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

WelcomePanel::WelcomePanel(std::weak_ptr<WelcomeOwner> owner)
    : ui::View({ 0, 0, 320, 460 })
    , m_owner(std::move(owner))
{
}

void WelcomePanel::build(const std::string& background, const std::vector<ui::Rect>& fieldFrames, int firstFieldTag, double buttonsY)
{
    auto bg = ui::ImageView::create({ 0, 0, 320, 460 });
    bg->setImageNamed(background);
    bg->setTag(backgroundTag);
    addSubview(bg);

    auto self = std::static_pointer_cast<WelcomePanel>(shared_from_this());
    m_form.setRoot(self);
    m_lift.setView(self);
    // Shares ownership with the panel but points at its TextInputDelegate base, so the weak
    // reference expires together with the panel.
    std::weak_ptr<ui::TextInputDelegate> inputDelegate = std::shared_ptr<ui::TextInputDelegate>(self, static_cast<ui::TextInputDelegate*>(this));
    int tag = firstFieldTag;
    for (const ui::Rect& frame : fieldFrames) {
        // Tags run on in frame order: with firstFieldTag 10, two frames give fields 10 and 11.
        auto input = ui::TextField::create(frame);
        input->setTag(tag++);
        input->setFont(ui::Font::systemFont(15));
        input->setDelegate(inputDelegate);
        addSubview(input);
    }

    std::weak_ptr<WelcomePanel> weak = self;
    struct Choice {
        int tag;
        double x;
        const char* picture;
    };
    for (const Choice& choice : { Choice { useButtonTag, 40, "use_bt.png" }, Choice { confirmButtonTag, 170, "Confirmation.png" } }) {
        auto button = ui::Button::createWithPicture({ choice.x, buttonsY, 110, 36 }, choice.picture);
        button->setTag(choice.tag);
        // The panel holds the button and the button holds this action, so a strong capture would
        // keep the panel alive for good.
        button->onTap = [weak, tag = choice.tag] {
            if (auto panel = weak.lock())
                panel->buttonPressed(tag);
        };
        addSubview(button);
    }
}

void WelcomePanel::closeWelcome()
{
    // Closing may drop the last outside reference to this panel, so self keeps it alive until the
    // method returns.
    auto self = shared_from_this();
    if (auto owner = m_owner.lock())
        owner->close();
    else
        removeFromSuperview();
}

void WelcomePanel::moveUp()
{
    m_lift.liftTo(-keyboardRoom);
}

void WelcomePanel::moveBack()
{
    m_lift.lower();
}

void WelcomePanel::didBeginEditing(ui::TextInput&)
{
    moveUp();
}

void WelcomePanel::didEndEditing(ui::TextInput&)
{
    moveBack();
}

bool WelcomePanel::shouldReturn(ui::TextInput& input)
{
    // Return only closes the keyboard; it never sends the form.
    moveBack();
    input.resignFirstResponder();
    return true;
}

std::weak_ptr<ui::AlertDelegate> WelcomePanel::alertDelegate()
{
    return std::shared_ptr<ui::AlertDelegate>(shared_from_this(), static_cast<ui::AlertDelegate*>(this));
}
