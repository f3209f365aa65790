#pragma once

#include "common/SqliteTransaction.h"

// The app names the shared SQLite wrapper without its namespace.
using velnor::common::SqliteTransaction;
