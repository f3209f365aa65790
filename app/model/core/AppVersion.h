/*
 * Declares the version accessor; callers must not free its result.
 */
#pragma once

namespace velnor {

const char* appVersion();

}
