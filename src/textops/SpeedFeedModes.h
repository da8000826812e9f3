#pragma once
// What the spindle speed and the feed of a program mean at each record: a
// speed in revolutions per minute or a constant surface speed (G97, G96;
// APT SPINDL/ RPM, SMM, SFM), a feed per minute or per revolution (G94, G95;
// a turning program's G98, G99; APT FEDRAT/ ..., MMPM, MMPR, IPM, IPR). The
// converter's writers carry the modes across, or mark what their output
// cannot say, instead of writing the number as if it meant the other thing.

#include "interp/neutralformatRec.h"

namespace textops {

class SpeedFeedModes {
 public:
  enum Mode { kUnknown = 0, kPerMinute = 1, kPerRevolution = 2 };  // feed
  enum Speed { kSpeedUnknown = 0, kRpm = 1, kSurface = 2 };

  // G98 and G99 are feed modes in a turning program read from G-code; in a
  // milling program (and in the records of APT CL, whose CYCLE/ RETURN sets
  // them) they are the drilling cycles' return levels.
  // feed: the mode before the program gives one (APT CL's FEDRAT/ is per
  // minute unless it says otherwise).
  explicit SpeedFeedModes(bool turningGCode, Mode feed = kUnknown) : turning_(turningGCode), feed_(feed) {}

  void Take(const interp::neutralformatRec& r) {
    namespace gc = interp::gc;
    if (r.gCodes & gc::G96) speed_ = kSurface;
    if (r.gCodes & gc::G97) speed_ = kRpm;
    if (r.gCodes & gc::G94) feed_ = kPerMinute;
    if (r.gCodes & gc::G95) feed_ = kPerRevolution;
    if (turning_ && (r.gCodes & gc::G98)) feed_ = kPerMinute;
    if (turning_ && (r.gCodes & gc::G99)) feed_ = kPerRevolution;
  }
  Mode Feed() const { return feed_; }
  Speed SpindleSpeed() const { return speed_; }
  bool PerRevolution() const { return feed_ == kPerRevolution; }
  bool SurfaceSpeed() const { return speed_ == kSurface; }

 private:
  bool turning_;
  Mode feed_;
  Speed speed_ = kSpeedUnknown;
};

}  // namespace textops
