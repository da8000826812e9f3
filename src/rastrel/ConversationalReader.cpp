#include "rastrel/ConversationalReader.h"

namespace rastrel {

void ConversationalReader::ReadHeidenhainProgram(std::string_view, RecordList&, int) {}

}  // namespace rastrel
