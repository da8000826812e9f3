/*
 * Converts a Send To entry to and from one line of comma text and decides when its flag counts as
 * set.
 */
#include "settings/SendToEntry.h"

#include "settings/CommaText.h"

const std::string& SendToEntry::Field(int k) const {
  static const std::string none;
  switch (k) {
    case 0: return caption;
    case 1: return command;
    case 2: return hint;
    case 3: return flag;
    default: return none;
  }
}

std::string SendToEntry::ToText() const { return CommaText::Join({caption, command, hint, flag}); }

SendToEntry SendToEntry::FromText(std::string_view text) {
  auto fields = CommaText::Split(text);
  // Pads a short list with empty strings and cuts a long one, so indexes 0 to 3 exist.
  fields.resize(4);
  return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[3])};
}

bool SendToEntry::IsFlagSet(std::string_view flag) { return flag == "T" || flag.size() >= 2; }
