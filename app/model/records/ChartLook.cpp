/*
 * Picks round axis steps and formats short value labels, so charts share the same rounding.
 */
#include "app/model/records/ChartLook.h"

#include <cmath>
#include <cstdio>

namespace ChartLook {

double niceStep(double range, int count)
{
    const double raw = range / count;
    // An empty or NaN range also lands here.
    if (!(raw > 0))
        return 1;
    // Range 7 with count 3 gives raw 2.33 and power 1, hence 5.
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
    return text;
}

std::string oneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}
