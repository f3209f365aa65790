#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace ui {

class TableView;
class TableViewCell;

// What a table shows. Held weakly by the table.
class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // A cell for the row: take one back with table.dequeueReusableCell(key) before making one.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) = 0;
    virtual std::string titleForHeader(TableView&, int /*section*/) { return {}; }
    // Swipe-to-delete is offered only on rows for which this answers true.
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    // The user confirmed deleting the row: remove it from the model and reload the table.
    virtual void commitDelete(TableView&, IndexPath) {}
};

}
