#pragma once

#include "app/model/core/SqliteStatement.h"
#include "common/SqliteDatabase.h"

// The app names the shared SQLite wrapper without its namespace.
using velnor::common::SqliteDatabase;
