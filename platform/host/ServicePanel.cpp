/*
 * Stands in for the system's photo, contact and mail screens: it reads which service is presented,
 * shows its choices as a card of lines, and hands the chosen line back to that service. The
 * services hold the state that decides what is shown, so title, lines and look are worked out
 * afresh on each call. Where several could be presented, the photo picker comes before contacts
 * and contacts before mail, in the same order throughout. A line's index means the same in lines,
 * lineAt, isChoosable and choose.
 */
#include "platform/host/ServicePanel.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/Services.h"

#include <algorithm>

namespace platform::host {

namespace {

// In points of the 320-point-wide screen: 16 + 288 leaves 16 at the right. lineAt and draw share
// these values, so a changed size moves the click areas along with the picture.
constexpr double panelX = 16;
constexpr double panelY = 60;
constexpr double panelWidth = 288;
constexpr double titleHeight = 36;
constexpr double lineHeight = 28;

// The order is tied to the results array in choose, which maps a button to its result by index.
const char* const mailButtons[] = { "发送", "存草稿", "取消" };

// The service may refuse without giving a reason; the message then reads, for example, "camera:
// refused".
CommandResult refused(const std::string& what, const std::string& error)
{
    return CommandResult::failure(what + ": " + (error.empty() ? std::string("refused") : error));
}

}

bool ServicePanel::isActive() const
{
    return m_services.imagePicker()->isPresented() || m_services.peoplePicker()->isPresented() || m_services.mail()->isPresented();
}

std::string ServicePanel::title() const
{
    if (m_services.imagePicker()->isPresented())
        return m_services.imagePicker()->source() == ImagePicker::Source::Camera ? "相机" : "选择照片";
    if (m_services.peoplePicker()->isPresented())
        return m_services.peoplePicker()->selectedPerson() ? "选择电话号码" : "通讯录";
    if (m_services.mail()->isPresented())
        return "邮件：" + m_services.mail()->message().subject;
    return {};
}

ServicePanel::BarLook ServicePanel::barLook() const
{
    if (auto& picker = *m_services.imagePicker(); picker.isPresented())
        return { {}, picker.barTint() };
    if (auto& people = *m_services.peoplePicker(); people.isPresented())
        return { people.barPattern(), people.barTint() };
    if (auto& mail = *m_services.mail(); mail.isPresented())
        return { {}, mail.barTint() };
    return {};
}

std::vector<std::string> ServicePanel::lines() const
{
    std::vector<std::string> out;
    if (auto& picker = *m_services.imagePicker(); picker.isPresented()) {
        if (picker.source() == ImagePicker::Source::Camera)
            return { "拍照" };
        for (const auto& photo : picker.photos())
            out.push_back(photo.filename().string());
    } else if (auto& people = *m_services.peoplePicker(); people.isPresented()) {
        // With a person selected the panel shows that person's details, name lines first and then
        // the numbers; otherwise it shows the list of people.
        out = people.selectedPerson() ? people.details() : people.rows();
    } else if (m_services.mail()->isPresented()) {
        out.assign(std::begin(mailButtons), std::end(mailButtons));
    }
    // Only the tail is cut, so the index of a line still shown remains its index in the service's
    // full list.
    if (out.size() > maxLines)
        out.resize(maxLines);
    return out;
}

CommandResult ServicePanel::choose(std::size_t line)
{
    std::string error;
    if (auto& picker = *m_services.imagePicker(); picker.isPresented()) {
        // The camera panel has a single line, so the index is not looked at.
        if (picker.source() == ImagePicker::Source::Camera)
            return picker.takePicture(&error) ? CommandResult {} : refused("camera", error);
        auto photos = picker.photos();
        if (line >= photos.size())
            return CommandResult::failure("pick-photo: no such photo");
        return picker.choose(photos[line], &error) ? CommandResult {} : refused("pick-photo", error);
    }
    if (auto& people = *m_services.peoplePicker(); people.isPresented()) {
        const Person* person = people.selectedPerson();
        if (!person)
            return people.selectPerson(line) ? CommandResult {} : CommandResult::failure("pick-contact: no such person");
        // The numbers are the last lines of a person's details, after the name lines.
        std::size_t nameLines = people.detailNameLines();
        if (line < nameLines || !people.selectPhone(line - nameLines))
            return CommandResult::failure("pick-contact: choose one of the numbers");
        return {};
    }
    if (auto& mail = *m_services.mail(); mail.isPresented()) {
        const MailResult results[] = { MailResult::Sent, MailResult::Saved, MailResult::Cancelled };
        if (line >= std::size(results))
            return CommandResult::failure("mail: no such button");
        mail.finish(results[line]);
        return {};
    }
    return CommandResult::failure("no panel is open");
}

// Lines past the end and the name lines of a selected person cannot be chosen. draw and
// choosableLine both rely on this, which keeps the printed numbers and the counting in step.
bool ServicePanel::isChoosable(std::size_t line) const
{
    if (line >= lines().size())
        return false;
    const auto& people = *m_services.peoplePicker();
    return !(people.isPresented() && people.selectedPerson() && line < people.detailNameLines());
}

std::optional<std::size_t> ServicePanel::choosableLine(std::size_t ordinal) const
{
    const std::size_t count = lines().size();
    for (std::size_t line = 0; line < count; ++line)
        if (isChoosable(line) && ordinal-- == 0)
            return line;
    return std::nullopt;
}

CommandResult ServicePanel::cancel()
{
    if (auto& picker = *m_services.imagePicker(); picker.isPresented()) {
        picker.cancel();
        return {};
    }
    if (auto& people = *m_services.peoplePicker(); people.isPresented()) {
        // Goes back one level at a time: from a person's details to the list, and only from the
        // list out of the picker.
        if (people.selectedPerson())
            people.back();
        else
            people.cancel();
        return {};
    }
    if (auto& mail = *m_services.mail(); mail.isPresented()) {
        mail.finish(MailResult::Cancelled);
        return {};
    }
    return CommandResult::failure("no panel is open");
}

std::optional<std::size_t> ServicePanel::lineAt(double x, double y) const
{
    // Points above the first line are turned away here, before the cast below, since a negative
    // value has no valid conversion to an unsigned index.
    if (x < panelX || x >= panelX + panelWidth || y < panelY + titleHeight)
        return std::nullopt;
    // The first line starts at y 96, so y 130 gives 34 / 28, cut to index 1. The result may be a
    // name line; choose refuses those.
    auto index = static_cast<std::size_t>((y - panelY - titleHeight) / lineHeight);
    if (index >= lines().size())
        return std::nullopt;
    return index;
}

void ServicePanel::draw(Image& frame) const
{
    auto shown = lines();
    Canvas canvas(frame);
    canvas.fillRect({ 0, 0, 320, 480 }, Color::rgb(0, 0, 0, 0.35));
    // An empty list still takes one row for its placeholder, and 30 points are kept for the hint:
    // three mail buttons give 36 + 84 + 30 = 150.
    double height = titleHeight + lineHeight * std::max<std::size_t>(shown.size(), 1) + 30;
    Rect card { panelX, panelY, panelWidth, height };
    canvas.fillRoundedRect(card, 10, Color::rgb(1.0, 0.97, 0.95));

    // The title strip is the panel's navigation bar: in the tint and pattern the app gave it.
    const BarLook look = barLook();
    const Rect bar { panelX, panelY, panelWidth, titleHeight };
    const bool styled = look.tint || !look.pattern.empty();
    if (styled) {
        canvas.save();
        // Clipped to the card's shape, or the square strip would cover its rounded top corners.
        // The border is stroked after the restore, so it lies over the strip.
        canvas.clipRounded(card, 10);
        if (look.tint)
            canvas.fillRect(bar, *look.tint);
        if (auto pattern = look.pattern.empty() ? nullptr : ImageLibrary::named(look.pattern)) {
            // Tiles start at the left edge and the last may reach past the right one; this clip
            // cuts it off.
            canvas.clip(bar);
            for (double x = bar.x; x < bar.maxX(); x += pattern->displayWidth())
                canvas.drawImageUpright(*pattern, { x, bar.y, pattern->displayWidth(), bar.height });
        }
        canvas.restore();
    }
    canvas.strokeRoundedRect(card, 10, Color::rgb(0.843, 0.208, 0.451), 1.5);

    TextSpec spec;
    spec.font = Font::boldSystemFont(16);
    spec.width = panelWidth - 24;
    spec.text = title();
    canvas.drawText(spec, { panelX + 12, panelY, panelWidth - 24, titleHeight }, styled ? Color::white() : Color::rgb(0.843, 0.208, 0.451), true);

    spec.font = Font::systemFont(15);
    double y = panelY + titleHeight;
    std::size_t number = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A line that only tells gets no number and no rule: it does not look like a button.
        if (!isChoosable(i)) {
            spec.text = "    " + shown[i];
            canvas.drawText(spec, { panelX + 12, y, panelWidth - 24, lineHeight }, Color::gray(), true);
            y += lineHeight;
            continue;
        }
        canvas.drawLine({ panelX + 8, y }, { panelX + panelWidth - 8, y }, Color::rgb(0.9, 0.82, 0.85), 0.5);
        // Counts choosable lines only, so the number n printed here belongs to choosableLine(n -
        // 1). From the tenth on spaces take its place, as a single digit key cannot name them.
        ++number;
        spec.text = (number <= 9 ? std::to_string(number) + "  " : "    ") + shown[i];
        canvas.drawText(spec, { panelX + 12, y, panelWidth - 24, lineHeight }, Color::rgb(0.2, 0.15, 0.17), true);
        y += lineHeight;
    }
    if (shown.empty()) {
        spec.text = "（空）";
        canvas.drawText(spec, { panelX + 12, y, panelWidth - 24, lineHeight }, Color::gray(), true);
        y += lineHeight;
    }
    spec.font = Font::systemFont(12);
    spec.text = "点按或按数字键选择，Esc 返回或取消";
    canvas.drawText(spec, { panelX + 12, y + 4, panelWidth - 24, 22 }, Color::gray(), true);
}

}
