#pragma once

#include "app/model/records/store/Track_SqliteObject.h"

// The app on the headless host with a full profile (level 4) and a baby, launched on
// 2026-12-18 09:00 (UTC), for the record screens: open the record home, a day list, rows.

#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/records/RecordDayList.h"
#include "app/screens/records/RecordEditor.h"
#include "app/screens/records/Track.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace velnor::test {

class RecordScreenHarness : public AppHarness {
protected:
    static constexpr const char* today = "2026-12-18";

    void launchWithBaby(const std::string& sex = "F")
    {
        storeProfile(4);
        sql("UPDATE User SET bNickname = '小宝', bSex = '" + sex + "', bBirthday = '2026-11-28';");
        // The shared store keeps the path of the sandbox it first saw; this test has its own.
        Track_SqliteObject::mySql().Init();
        launch();
    }

    // The record home, loaded.
    std::shared_ptr<Track> openHome()
    {
        EXPECT_TRUE(host().tapPicture("Baby-record1.png"));
        host().advance(Track::loadDelay + 0.1);
        return visible<Track>();
    }

    // A day list opened from its column of the record home, loaded and no longer busy.
    std::shared_ptr<RecordDayList> openList(int columnTag)
    {
        EXPECT_TRUE(host().tapTag(columnTag));
        host().advance(RecordDayList::busyAfterLoad + 0.1);
        return visible<RecordDayList>();
    }

    template<class T>
    std::shared_ptr<T> visible()
    {
        return std::dynamic_pointer_cast<T>(shell().visibleViewController());
    }

    // Taps a row of the visible list (its centre) to expand or collapse it.
    void tapRow(RecordDayList& list, int row)
    {
        list.didSelectRow(*tableOf(list), { 0, row });
    }

    // Expands a row and scrolls the list so that its buttons are in sight.
    void expand(RecordDayList& list, int row)
    {
        tapRow(list, row);
        auto table = tableOf(list);
        table->setContentOffset({ 0, table->rectForRow({ 0, row }).y });
    }

    static std::shared_ptr<ui::TableView> tableOf(RecordDayList& list)
    {
        std::function<std::shared_ptr<ui::TableView>(const std::shared_ptr<ui::View>&)> find = [&](const std::shared_ptr<ui::View>& v) -> std::shared_ptr<ui::TableView> {
            if (auto t = std::dynamic_pointer_cast<ui::TableView>(v))
                return t;
            for (const auto& child : v->subviews())
                if (auto t = find(child))
                    return t;
            return nullptr;
        };
        return find(list.view());
    }

    // Expands a row and taps its edit button; gives the editor it opens.
    std::shared_ptr<RecordEditor> openEdit(RecordDayList& list, int row)
    {
        expand(list, row);
        EXPECT_TRUE(host().tapTag(RecordDayList::EditRow));
        host().advance(0.2);
        return visible<RecordEditor>();
    }

    enum class RowContent { Labels, LabelsAndPictures };

    // The texts of the labels of a row of the visible list, and with LabelsAndPictures the
    // names of the pictures placed in it (not its background).
    std::vector<std::string> rowTexts(RecordDayList& list, int row, RowContent content = RowContent::Labels)
    {
        std::vector<std::string> texts;
        tableOf(list)->scrollToRow({ 0, row });
        if (auto cell = tableOf(list)->cellForRow({ 0, row }))
            for (const auto& view : cell->contentView()->subviews()) {
                if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label != cell->textLabel() && label != cell->detailTextLabel())
                    texts.push_back(label->text());
                if (content == RowContent::LabelsAndPictures)
                    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image->frame().x > 0)
                        texts.push_back(image->pictureName());
            }
        return texts;
    }

    // Taps add and gives the editor it opens.
    std::shared_ptr<RecordEditor> openAdd()
    {
        EXPECT_TRUE(host().tapTag(RecordDayList::Add));
        host().advance(0.2);
        return visible<RecordEditor>();
    }

    void save()
    {
        EXPECT_TRUE(host().tapTag(RecordEditor::Save));
        host().advance(0.2);
        host().advance(1.1);
    }

    void typeInto(int tag, const std::string& text)
    {
        ASSERT_TRUE(host().focusTag(tag)) << tag;
        ASSERT_TRUE(host().type(text)) << tag;
    }
};

}
