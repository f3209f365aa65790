/*
 * Holds the app's version as a string literal, valid throughout the run.
 */
#include "app/model/core/AppVersion.h"

namespace velnor {

const char* appVersion() { return "0.1.0"; }

}
