#pragma once

#include <string>
#include <typeinfo>

namespace ui {

// The readable name of a dynamic type, without the toolkit's namespace ("Button", "Track").
std::string readableClassName(const std::type_info& type);

}
