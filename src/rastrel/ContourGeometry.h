// Contour geometry of the conversational reader: a rounding (RND) or chamfer
// (CHF) between two straight lines, completed when the second line is read by
// changing the two records before it, and the tangential circle (CT).
#pragma once

#include "rastrel/ConversationalState.h"

namespace rastrel {

class ContourGeometry {
public:
    // RND word: remembers the rounding when it follows an L.
    void Rounding(ConversationalState& s);
    // CHF word; `length` is the word after it (null when there is none).
    void Chamfer(ConversationalState& s, const std::string* length);
    // L or APPR word: completes a pending rounding, then a pending chamfer.
    // May set s.endLine: the line then records no straight line.
    void CompletePending(ConversationalState& s);
    // CT word: the circle tangent to the last straight move, to this line's end.
    void TangentialCircle(ConversationalState& s);

private:
    void CompleteRounding(ConversationalState& s);
    void CompleteChamfer(ConversationalState& s);

    bool roundingPending_ = false;
    double roundingRadius_ = 0.0;
    bool chamferPending_ = false;
    double chamferLength_ = 0.0;
};

}  // namespace rastrel
