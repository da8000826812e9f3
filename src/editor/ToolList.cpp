/*
 * Finds tools by number within a tolerance, and stores, updates or removes entries through that
 * same lookup.
 */
#include "editor/ToolList.h"

#include <algorithm>
#include <cmath>

int ToolList::FindTool(double t) const
{
    // kNoTool must be ruled out before the loop: it is so close to 0 that the tolerance would
    // match it to a tool numbered 0.
    if (tools_.empty() || t == kNoTool)
        return -1;
    for (size_t i = 0; i < tools_.size(); ++i)
        if (std::fabs(tools_[i].toolNumber - t) < 0.00001)
            return static_cast<int>(i);
    return -2;
}

void ToolList::SetToolInfo(double t, double diameter, double shape)
{
    const int i = FindTool(t);
    if (diameter > 0) {
        if (i < 0)
            tools_.push_back({t, diameter, shape});
        else {
            tools_[i].diameter = diameter;
            tools_[i].shape = shape;
        }
    } else if (i >= 0) {
        tools_.erase(tools_.begin() + i);
    }
}

void ToolList::SortByToolNumber()
{
    std::stable_sort(tools_.begin(), tools_.end(),
                     [](const ToolInfoBlock& a, const ToolInfoBlock& b) { return a.toolNumber < b.toolNumber; });
}
