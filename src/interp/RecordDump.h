#pragma once
// The readable dump of records used by ncdump, the golden files and people:
// one line per record, "recNo blockNo gCodes gCodes2 mCodes letters
// cycleCodes status errors X Y Z I J K F S T R P", the nine integers as
// 0x%X, the doubles as %.6f or "-" when vacant. Keep this format stable.

#include <string>
#include <vector>

#include "interp/neutralformatRec.h"

namespace interp {

std::string FormatRecordLine(const neutralformatRec& rec);
// The same line appended to out (no line end).
void AppendRecordLine(std::string& out, const neutralformatRec& rec);

// All records, then each block message on a line starting with "#".
std::string FormatDump(const std::vector<neutralformatRec>& records,
                       const std::vector<std::string>& messages);

}  // namespace interp
