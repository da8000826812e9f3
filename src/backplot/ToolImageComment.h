#pragma once
// The tool-image comment block: comment lines in the program that give tools
// a picture in the plot (tool number, diameter, type 0 end mill, 1 ball end
// mill, 2 drill). The plot build reads it back; the skeleton is a comment
// whose placeholders %T, %D and %C stand for the three numbers.

#include <string_view>

#include "ncwords/NcWordContext.h"

namespace backplot {

struct ToolImage {
  double tool = 0;
  double diameter = 0;
  double type = 0;
};

// True with the three numbers when the line is a comment block (by the
// window's comment starters) holding exactly three numbers, which go to the
// placeholders in the order these appear in the skeleton. The words of the
// line are not compared with the skeleton. A number is digits and points,
// without sign; one that ends only with the line's last character does not
// count (a closing parenthesis is expected there). Fails when the skeleton
// lacks one of %T, %D, %C (a placeholder letter that is the skeleton's last
// character is not seen), on fewer or more than three numbers, or on a number
// that does not convert ("1.2.3").
bool ParseToolImageComment(std::string_view skeleton, std::string_view line, const NcWordContext& window,
                           ToolImage& out);

}  // namespace backplot
