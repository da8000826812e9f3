/*
 * Walks a program line by line and writes a mirrored copy, turning signs and swapping direction
 * words inside each line's own text. MirrorProgram calls MirrorProgramText, which splits the
 * clipboard flag from the mode and picks the G-code or the conversational path by document type;
 * the finished text then goes to a work file or to the clipboard string. Both paths update their
 * modal state (motion and plane, or the tool axis) before they test the range, so a range that
 * starts mid-program is judged by the lines above it. A stop through the progress sink ends the
 * walk early, and MirrorProgram then delivers no text.
 */
#include "analysis/MirrorWorker.h"

#include <algorithm>
#include <memory>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "platform/LargeMemory.h"
#include "platform/Progress.h"

// With letter "Y", "Y-10" becomes "Y+10" and "IY5" becomes "IY-5": the new sign goes behind the
// letter, not at the start of the word. Every sign in the text turns, so callers pass one word at
// a time.
std::string FlipSignInWord(std::string_view word, std::string_view letter, bool& changed)
{
    std::string s(word);
    changed = false;
    for (char& c : s) {
        if (c == '+') {
            c = '-';
            changed = true;
        } else if (c == '-') {
            c = '+';
            changed = true;
        }
    }
    if (!changed && !letter.empty()) {
        if (const std::size_t p = s.find(letter); p != std::string::npos) {
            s.insert(p + letter.size(), 1, '-');
            changed = true;
        }
    }
    return s;
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The number of the word whose letter is at block[letterPos]: its span (after
// blanks) and value; false when it holds no digit or does not parse.
bool WordNumber(std::string_view block, int letterPos, unsigned char nul, int& start, int& end, double& value)
{
    if (!adjust::NumberAfterLetter(block, letterPos, start, end, nul))
        return false;
    return ParseWholeNumber(block.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                           value);
}

// The last digit of the whole-number part of a number text in s[start, end).
int LastWholeDigit(const std::string& s, int start, int end)
{
    int stop = start;
    while (stop < end && s[stop] != '.')
        ++stop;
    // Searches backwards from the point, so "02." yields the 2; a text such as ".5" has no whole
    // digit and gives -1.
    for (int k = stop - 1; k >= start; --k)
        if (s[k] >= '0' && s[k] <= '9')
            return k;
    return -1;
}

// Each mode flips one axis together with its arc-centre letter and its U or V word. R, Z and K are
// not in either set and keep their signs.
bool IsMirrorLetter(char letter, int mode)
{
    const char u = Upper(letter);
    return mode == 1 ? (u == 'Y' || u == 'J' || u == 'V') : (u == 'X' || u == 'I' || u == 'U');
}

// Edits a copy of each line at the positions the tokenizer recorded, so whatever is not changed
// keeps its spacing and number format. Motion and plane carry over from block to block.
void MirrorGCode(const MirrorRequest& r, int mode, bool clipboard, std::string_view text, const NcWordContext& context,
                 std::string& out, int& changes, platform::ProgressSteps& steps)
{
    auto record = std::make_unique<BlockWordRecord>();
    int motion = -1; // unknown until the first G0-G3
    int plane = 17;
    const unsigned char nul = context.nulSubstitute;
    adjust::LineWalker walker(text);
    std::string_view line;
    std::string s;
    for (int index = 0; walker.Next(line); ++index) {
        if (!steps.Step(walker.Position()))
            return;
        const bool inRange = r.range.Contains(index);
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        // A comment takes the last slot of the record; leaving it out of the count keeps its text
        // from being mirrored.
        const int words = b.hasComment ? b.count - 1 : b.count;
        // The block's plane, and whether it is a dwell: a G4's X and U are a
        // time, never a position.
        bool dwell = false;
        // A pass of its own, so that a G18 or G4 written behind the words it governs still counts
        // for the whole block.
        for (int i = 1; i <= words; ++i) {
            int start, end;
            double v;
            if (Upper(static_cast<char>(b.letter[i])) != 'G' || !WordNumber(line, b.pos[i], nul, start, end, v))
                continue;
            if (v == 17 || v == 18 || v == 19)
                plane = static_cast<int>(v);
            else if (v == 4)
                dwell = true;
        }
        s.assign(line);
        // The record's positions belong to the line as read, while s grows by one with each
        // inserted sign. In "G1Y5J3" the J stands at 4, but after "Y-5" it is found at 5.
        int inserted = 0;
        for (int i = 1; i <= words; ++i) {
            const char letter = static_cast<char>(b.letter[i]);
            if (b.letter[i] == 1)
                continue;
            const int at = b.pos[i] + inserted;
            int start, end;
            double v = 0.0;
            if (Upper(letter) == 'G') {
                if (!WordNumber(s, at, nul, start, end, v))
                    continue;
                if (v == 0 || v == 1 || v == 2 || v == 3) {
                    motion = static_cast<int>(v);
                    // An arc reverses only when the flipped axis lies in its plane. G17 holds X
                    // and Y and swaps in both modes; G18 (XZ) swaps only when X is flipped, G19
                    // (YZ) only when Y is.
                    const bool swap = plane == 17 || (plane == 18 && mode == 2) || (plane == 19 && mode == 1);
                    if (inRange && motion >= 2 && swap) {
                        // One digit replaces another, G02 to G03, so no later position moves and
                        // inserted stays as it is.
                        if (const int d = LastWholeDigit(s, start, end); d >= 0)
                            s[d] = s[d] == '2' ? '3' : s[d] == '3' ? '2' : s[d];
                    }
                } else if (inRange && (v == 41 || v == 42)) {
                    if (const int d = LastWholeDigit(s, start, end); d >= 0)
                        s[d] = s[d] == '1' ? '2' : s[d] == '2' ? '1' : s[d];
                }
                continue;
            }
            // Until a G0 to G3 has been read, motion is -1 and coordinates stay as written.
            if (!inRange || motion < 0 || !IsMirrorLetter(letter, mode) ||
                (dwell && (Upper(letter) == 'X' || Upper(letter) == 'U')))
                continue;
            // The sign goes where the number starts, after blanks; a zero stays
            // unsigned; a variable or an expression is mirrored too.
            int p = at + 1;
            while (p < static_cast<int>(s.size()) && (s[p] == ' ' || static_cast<unsigned char>(s[p]) == nul))
                ++p;
            if (p >= static_cast<int>(s.size()))
                continue;
            // A number that parses is skipped only when it is zero. Other text must begin with '#'
            // or '[' after an optional sign: "X-#1" becomes "X+#1", and "Y[#1+2]" becomes
            // "Y-[#1+2]", where the one sign in front turns the whole expression and those inside
            // stay.
            if (WordNumber(s, at, nul, start, end, v)) {
                if (v == 0)
                    continue;
            } else {
                const int q = (s[p] == '+' || s[p] == '-') ? p + 1 : p;
                if (q >= static_cast<int>(s.size()) || (s[q] != '#' && s[q] != '['))
                    continue;
            }
            if (s[p] == '+') {
                s[p] = '-';
            } else if (s[p] == '-') {
                s[p] = '+';
            } else if ((s[p] >= '0' && s[p] <= '9') || s[p] == '.' || s[p] == '#' || s[p] == '[') {
                s.insert(static_cast<std::size_t>(p), 1, '-');
                ++inserted;
            } else {
                continue;
            }
            // Only coordinate words are counted; swapped G2/G3 and G41/G42 words are not.
            ++changes;
        }
        if (inRange || !clipboard) {
            out += s;
            out += "\r\n";
        }
    }
}

// "PA" and "PR" words as SplitWordLettersNumber reports them.
bool IsPolar(char letter) { return letter == '*' || letter == '&'; }

// Splits each line into words, changes them in a list and copies the line back around the changed
// ones. Only the plane of the last tool call carries over from line to line.
void MirrorConversational(const MirrorRequest& r, int mode, bool clipboard, std::string_view text,
                          std::string& out, int& changes, platform::ProgressSteps& steps)
{
    int toolPlane = 17;
    const char mirrored = mode == 1 ? 'Y' : 'X';
    adjust::LineWalker walker(text);
    std::string_view line;
    std::string upper;
    for (int index = 0; walker.Next(line); ++index) {
        if (!steps.Step(walker.Position()))
            return;
        upper.assign(line);
        for (char& c : upper)
            c = Upper(c);
        // The added blank lets an axis letter at the very end of the line match the searches
        // below.
        upper += ' ';
        // "TOOL CALL 5 Z S3000" gives plane 17, a Y axis 18 and an X axis 19. A call that names no
        // axis keeps the plane in force.
        if (upper.find("TOOL") != std::string::npos && upper.find("CALL") != std::string::npos) {
            if (upper.find(" Z ") != std::string::npos)
                toolPlane = 17;
            else if (upper.find(" Y ") != std::string::npos)
                toolPlane = 18;
            else if (upper.find(" X ") != std::string::npos)
                toolPlane = 19;
        }
        if (!r.range.Contains(index)) {
            if (!clipboard) {
                out += line;
                out += "\r\n";
            }
            continue;
        }
        if (IsCommentOnlyLine(line, ProgramKind::Conversational, ";")) {
            out += line;
            out += "\r\n";
            continue;
        }
        // The words with where they stand in the line: a changed word is
        // written in its place, and everything between the words stays.
        struct Word {
            std::size_t start = 0, end = 0;
            std::string text;
        };
        std::vector<Word> words;
        for (std::string_view w : adjust::SplitConversationalWords(line)) {
            if (w.empty())
                continue; // the end of a line that ends in a comma
            // The split words are views into line, so the pointer difference is the word's offset
            // there.
            const auto at = static_cast<std::size_t>(w.data() - line.data());
            words.push_back({at, at + w.size(), std::string(w)});
        }
        // A lone mirrored letter ("Y", "IY") takes the number behind it,
        // whatever parts them ("Y +10", "Y,10" read as "Y+10"), before a comment.
        const std::string lone(1, mirrored), loneIncremental = std::string("I") + mirrored;
        for (std::size_t k = 0; k + 1 < words.size(); ++k) {
            if (adjust::StartsConversationalComment(words[k].text))
                break;
            const char next = words[k + 1].text[0];
            if ((words[k].text == lone || words[k].text == loneIncremental) &&
                (next == '+' || next == '-' || next == '.' || (next >= '0' && next <= '9'))) {
                // The joined word spans the gap as well: a changed "Y +10" is written as "Y-10".
                words[k].text += words[k + 1].text;
                words[k].end = words[k + 1].end;
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(k + 1));
            }
        }
        bool path = false, swapAllowed = true, comment = false;
        bool seenX = false, seenY = false, seenZ = false;
        bool lineChanged = false;
        std::vector<char> changedWord(words.size(), 0);
        for (std::size_t k = 0; k < words.size(); ++k) {
            std::string& word = words[k].text;
            // Taken after the joining above, so that joining alone does not count as a change.
            const std::string before = word;
            if (adjust::StartsConversationalComment(word))
                comment = true;
            if (!comment) {
                // Words are changed only behind one of these keywords; path starts false again on
                // each line.
                if (word == "L" || word == "CC" || word == "C" || word == "CR" || word == "CT" || word == "LP" ||
                    word == "CP" || word == "APPR" || word == "DEP")
                    path = true;
                double value = 0.0;
                char letter = 0;
                bool point = false, incremental = false, polar = false;
                if (path && SplitWordLettersNumber(word, value, letter, point, incremental, polar)) {
                    seenX = seenX || letter == 'X';
                    seenY = seenY || letter == 'Y';
                    seenZ = seenZ || letter == 'Z';
                    if ((letter == mirrored || IsPolar(letter)) && value != 0) {
                        const std::string_view name = letter == '*' ? "PA" : letter == '&' ? "PR" : std::string_view(&mirrored, 1);
                        bool changed = false;
                        std::string flipped = FlipSignInWord(word, name, changed);
                        if (changed) {
                            word = std::move(flipped);
                            ++changes;
                        }
                    }
                    changedWord[k] = word != before;
                    lineChanged = lineChanged || changedWord[k];
                    continue;
                }
            }
            // A comment's words are text: "; X+5 RL" stays as written.
            if (!path || comment)
                continue;
            if (word == "DR+" || word == "DR-") {
                // Axes named earlier in the line outrank the tool axis. If the mirrored axis lies
                // outside the resulting plane, the arc keeps its direction: in plane 18 with mode
                // 1, "DR+" stays "DR+".
                int plane = toolPlane;
                if (seenX && seenZ && !seenY)
                    plane = 18;
                else if (seenY && seenZ && !seenX)
                    plane = 19;
                if ((plane == 18 && mode == 1) || (plane == 19 && mode == 2))
                    swapAllowed = false;
                if (swapAllowed) {
                    bool changed = false;
                    word = FlipSignInWord(word, "", changed);
                }
            } else {
                // Radius compensation words swap with the mirror.
                static constexpr std::pair<const char*, const char*> kSwaps[] = {
                    {"RL", "RR"}, {"RR", "RL"}, {"R+", "R-"}, {"R-", "R+"}};
                for (const auto& [from, to] : kSwaps)
                    if (word == from) {
                        word = to;
                        // Without this break, "RL" would turn into "RR" and match the next pair
                        // straight back to "RL".
                        break;
                    }
            }
            changedWord[k] = word != before;
            lineChanged = lineChanged || changedWord[k];
        }
        // A line without a word to change stays as it stands.
        if (!lineChanged) {
            out += line;
            out += "\r\n";
            continue;
        }
        // from marks how far the line has been copied. Each changed word is preceded by the
        // untouched text since the last one, so blanks and commas survive.
        std::size_t from = 0;
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (!changedWord[k])
                continue;
            out.append(line.substr(from, words[k].start - from));
            out += words[k].text;
            from = words[k].end;
        }
        out.append(line.substr(from));
        out += "\r\n";
    }
}

}  // namespace

bool MirrorProgramText(const MirrorRequest& request, std::string_view text, const NcWordContext& context,
                       std::string& out, int& changes, platform::ProgressSink* progress)
{
    changes = 0;
    out.clear();
    int mode = request.mode;
    const bool clipboard = mode > 10;
    if (clipboard)
        mode -= 10;
    platform::ProgressSteps steps(progress, text.size() + 1);
    // Asked before the memory is reserved, so an early stop costs little.
    if (!steps.Step(0))
        return false;
    // Inserted signs and line ends can make the result longer than the source, hence the extra
    // sixteenth: 1600 bytes reserve 1716.
    platform::ReserveLargeText(out, clipboard ? 256 : text.size() + text.size() / 16 + 16);
    if (request.documentType == 0)
        MirrorGCode(request, mode, clipboard, text, context, out, changes, steps);
    else if (request.documentType == 3)
        MirrorConversational(request, mode, clipboard, text, out, changes, steps);
    return !steps.stopped();
}

// After a stop the partial text is dropped and *clipboard stays untouched. In clipboard mode a
// null pointer discards the text, but the count of changes is still returned.
adjust::WorkResult MirrorProgram(const MirrorRequest& request, std::string_view text, const NcWordContext& context,
                                 platform::ProgressSink* progress, std::string* clipboard)
{
    adjust::WorkResult result;
    std::string out;
    if (!MirrorProgramText(request, text, context, out, result.changes, progress)) {
        result.stopped = true;
        return result;
    }
    if (request.mode > 10) {
        if (clipboard)
            *clipboard = std::move(out);
        return result;
    }
    adjust::WriteResult(result, out);
    return result;
}
