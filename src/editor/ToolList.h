#pragma once
// The tools of a document as the backplotter knows them: number, diameter and
// cutter shape, in the order they were added. Qt-free.
#include <vector>

struct ToolInfoBlock {
    double toolNumber = 0;
    double diameter = -1; // above 0 for every stored entry
    double shape = 0;     // 0 end mill, 1 ball end mill, 2 drill
};

class ToolList {
public:
    // The backplotter's "no tool" value; it never matches an entry.
    static constexpr double kNoTool = 2.2250738585072014e-308;

    // Index of the first entry whose number is within 0.00001 of t; -1 for an
    // empty list or kNoTool, -2 when absent.
    int FindTool(double t) const;
    // Diameter above 0: adds the tool or updates its diameter and shape;
    // otherwise removes its entry when there is one.
    void SetToolInfo(double t, double diameter, double shape);

    const std::vector<ToolInfoBlock>& entries() const { return tools_; }
    // Ascending tool numbers; entries with equal numbers keep their order.
    void SortByToolNumber();
    void clear() { tools_.clear(); }

private:
    std::vector<ToolInfoBlock> tools_;
};
