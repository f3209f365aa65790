#pragma once

#include "platform/base/Calendar.h"

// A moment of local time: year (four digits), month 1-12, day 1-31, hour 0-23, minute 0-59.
// The record screens use the first three as the selected day. The calendar module
// (platform/base/Calendar.h) reads, writes and steps it.
using DateFields = platform::DateFields;
