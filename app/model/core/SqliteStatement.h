#pragma once

#include "common/SqliteStatement.h"

// The app names the shared SQLite wrapper without its namespace.
using velnor::common::SqliteStatement;
using velnor::common::SqliteValue;
