#pragma once

#include "platform/ui/IndexPath.h"

#include <string>

namespace ui {

class TableView;
class TableViewCell;

// How a table's rows look and what a tap does; every callback is optional. Held weakly.
class TableDelegate {
public:
    virtual ~TableDelegate() = default;
    // A negative answer uses the table's rowHeight.
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    // False leaves a tapped row unselected.
    virtual bool shouldSelectRow(TableView&, IndexPath) { return true; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual std::string titleForDeleteConfirmation(TableView&, IndexPath) { return "删除"; }
};

}
