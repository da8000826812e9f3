#pragma once
// Splitting a document into the programs it holds (a main program followed by
// subprograms and macros, each starting with an O or ":" word) and joining
// program files into one document: the program list and its names, the
// program ranges, the file contents, and the scans for missing subprograms and
// repeated program numbers. Plain functions over the document's lines (no
// line ends); the Extract and Append dialogs show their results.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"

namespace extract {

// The document's lines without their line ends, as the editor counts them:
// CR LF, LF and CR end a line, and a final line end is followed by an empty
// last line.
std::vector<std::string_view> DocumentLines(std::string_view text);

// The options of the Extract dialog ("SplitOpts" bits, "SplitFnOpt",
// "SplitExt", "SplitMask").
struct ExtractOptions {
  bool bracketPercents = false;  // bit 0
  bool removeFromOriginal = false;  // bit 1
  bool useComment = false;       // bit 2
  bool replaceColons = false;    // bit 3
  bool overwrite = false;        // bit 4, "Write over existing files"
  bool closeOnSave = false;      // bit 5, "Close files as they are saved"
  int naming = 0;                // 0 Onnnn.ext, 1 nnnn.ext, 2 mask; other values: the word as it is
  std::string extension = ".mac";
  std::string mask = "SUB#";

  int Bits() const;
  void SetBits(int bits);
};

// The texts of the start words of a line (O or ":" words, outside comments
// and expressions); none for a block-delete line.
std::vector<std::string> StartWords(std::string_view line, const NcWordContext& words);

// The list shown when the dialog opens: the first start word of each line in
// document order (a line starts one program: the second start word of "O2O0"
// starts none; an empty first entry for a main program without one), with the
// main-program label on entry 0. `duplicate` is set when two start words name
// the same program (the letter ignored).
struct OpeningList {
  std::vector<std::string> entries;
  bool duplicate = false;
};
OpeningList ListPrograms(const std::vector<std::string_view>& lines, const NcWordContext& words,
                         const std::string& mainLabel);

// False when `word` is empty or names the same program as an entry
// (characters 2 to 11 compared, so O1234 and :1234 are one program).
bool IsNewProgramName(std::string_view word, const std::vector<std::string>& entries);

// The list with file names and start lines, as "Apply Options" builds it:
// entry 0 (kept as it is) starts at line 0; programs start from the fourth
// line on. `extension` is the extension field: it is trimmed and given its
// leading "." here, as the field then shows it.
struct NamedList {
  std::vector<std::string> entries;
  std::vector<int> startLines;
};
NamedList NameProgramList(const std::vector<std::string_view>& lines, const NcWordContext& words,
                          const std::string& entry0, const ExtractOptions& options, std::string& extension);

// The comment text without brackets and outer blanks when it can name a
// file (more than one character once the brackets are gone).
std::optional<std::string> UsableComment(std::string_view comment);
// Characters a file name cannot hold (\ / : * ? " < > |, NUL and control
// characters) become blanks.
std::string CleanFileName(std::string name);
// The start word's number put in place of the mask's first "#" (in front of a
// mask without one).
std::string ApplyNameMask(std::string_view mask, std::string_view word);
// The name, or name_[1], name_[2], ... when the list holds it already.
std::string MakeUniqueName(const std::string& name, const std::vector<std::string>& entries);
// The path of a cleaned entry name inside `folder`; none when the name is
// empty, "." or "..", or would not name a file directly inside the folder.
std::optional<std::string> SafePathInFolder(const std::string& folder, const std::string& name);

// The lines the programs take: all of them but a final tape-end line ("%",
// followed by empty lines only), which stays with the document.
int ProgramLineCount(const std::vector<std::string_view>& lines);
// First and last line of program k of a list with these start lines, of a
// document whose programs take lineCount lines.
void ProgramRange(const std::vector<int>& startLines, size_t k, int lineCount, int& first, int& last);
// The first ":" of a program's first line becomes "O".
std::string ReplaceFirstColon(std::string line);
// The lines of an extracted window bracketed with "%": trailing "%" lines
// (up to the first other non-empty line) dropped, "%" in front, "%" and an
// empty line at the end.
void BracketWithPercents(std::vector<std::string>& lines);
// The bytes of program [first, last] as "Extract and Save All" writes it:
// each line followed by CR LF, the first line's colon replaced when asked,
// "%" lines around it when asked and its first or last line that is not
// empty holds none.
std::string ProgramFileBytes(const std::vector<std::string_view>& lines, int first, int last,
                             bool replaceColons, bool bracketPercents);

// ---- Append Program Files

// A program number as text: the value rounded half away from zero, without
// leading zeros (O0010 and P10 both give "10").
std::string ProgramNumberText(double value);
// Subprograms called (M98, G65, G66 with a P number) that no O word of the
// document defines, each once, in document order.
std::vector<std::string> MissingSubprograms(const std::vector<std::string_view>& lines,
                                            const NcWordContext& words);
// Program numbers of O words that occur before in the document: a number
// found n times is listed n - 1 times, in document order.
std::vector<std::string> RepeatedProgramNumbers(const std::vector<std::string_view>& lines,
                                                const NcWordContext& words);
// The line after which the file-name comment of a file appended at line
// `first` goes: the last line of first..first+6 holding an O word, else
// `first`.
int FileNameCommentLine(const std::vector<std::string_view>& lines, int first, const NcWordContext& words);
// The text of a line once its "%" characters are removed: nullopt when the
// line holds no "%" word (outside other comments) and stays as it is; "" when
// nothing is left and the line goes. Only when "%" is a comment starter.
std::optional<std::string> WithoutEmbeddedPercents(std::string_view line, const NcWordContext& words);

}  // namespace extract
