/*
 * Turns APT statements into motion records by keeping one working record and appending a copy of
 * it when a statement completes a move or a machine function. Lines are joined into statements,
 * split into fields and dispatched on the first field. RAPID, FEDRAT, INDIRV, CIRCLE and MOVARC
 * append nothing themselves; they leave state that a later statement uses, so the program must be
 * read in order. Values stay in the working record between statements, while its letter and code
 * bits tell which words a new record carries.
 */
#include "rastrel/AptReader.h"

#include "rastrel/DelimitedWords.h"
#include "rastrel/Geometry.h"
#include "rastrel/LineCursor.h"

#include "ncwords/WordTests.h"

#include <algorithm>
#include <array>

namespace rastrel {

std::vector<std::string> SplitAptFields(std::string s)
{
    // GOTO/1,2,3 becomes GOTO,1,2,3, so the keyword is field 0 and its values start at field 1.
    for (char& c : s) {
        if (c == '(' || c == ')')
            c = ' ';
        else if (c == '/')
            c = ',';
    }
    return SplitDelimitedWords(s, false);
}

namespace {

std::string Upper(std::string_view t)
{
    std::string u(t);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view Trim(std::string_view t)
{
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.remove_suffix(1);
    return t;
}

class AptStatementReader {
public:
    explicit AptStatementReader(RecordList& list) : list_(list) {}

    void ReadLine(std::string_view line)
    {
        // Counts physical lines, blank and continued ones included, so a record carries the number
        // of the line that appended it.
        rec_.blockNumber += 1;
        // The bits set by CIRCLE or MOVARC must last until the GOTO that ends the arc; otherwise
        // each line starts with none.
        if (!arcPending_)
            rec_.gCodes = rec_.mCodes = rec_.letters = 0;
        // In a line of 74 or more characters, a letter in column 73 means the tail is not part of
        // the statement; it is cut before a trailing $ is looked for.
        if (line.size() > 73 && IsAsciiLetter(line[72]))
            line = line.substr(0, 72);
        line = Trim(line);
        if (continued_) {
            // The $ was already removed, so GOTO/1,$ followed by 2,3 joins to GOTO/1,2,3.
            statement_ += line;
            continued_ = false;
        } else {
            statement_.assign(line);
        }
        if (statement_.empty())
            return;
        if (statement_.back() == '$') {
            statement_.pop_back();
            continued_ = true;
            return;
        }
        if (statement_.rfind("$$", 0) == 0 || Upper(statement_.substr(0, 6)) == "PPRINT")
            return;
        fields_ = SplitAptFields(statement_);
        if (!fields_.empty())
            Dispatch(Upper(fields_[0]));
    }

private:
    bool Num(std::size_t k, double& v) const
    {
        return k < fields_.size() && ParseFloatDot(fields_[k], v);
    }
    bool Nums(std::size_t from, double* out, int count) const
    {
        for (int k = 0; k < count; ++k)
            if (!Num(from + k, out[k]))
                return false;
        return true;
    }
    std::string Field(std::size_t k) const { return k < fields_.size() ? Upper(fields_[k]) : ""; }

    void Dispatch(const std::string& word)
    {
        const std::size_t n = fields_.size();
        if (word == "LOADTL")
            LoadTool();
        else if (word == "SPINDL")
            Spindle();
        else if (word == "FEDRAT")
            Feed();
        else if (word == "RAPID")
            rapidPending_ = true;
        else if (word == "FROM")
            return;
        else if (word == "TLON" && n < 7)
            return;
        else if (word == "INDIRV")
            Nums(1, direction_.data(), 3);
        else if (word == "GOTO")
            Goto();
        else if (word == "MOVARC" && Field(1) == "CENTER" && Field(5) == "AXIS")
            StartArc(2, 6, true);
        else if (word == "CIRCLE")
            StartArc(1, 4, false);
        else if (word == "TLON")
            GoForwardArc();
        else if (word == "END") {
            rec_.letters |= LBit::M;
            rec_.mCodes |= MBit::M30;
            Append();
        }
    }

    void LoadTool()
    {
        double t;
        if (!Num(1, t))
            return;
        rec_.letters |= LBit::M | LBit::T;
        rec_.mCodes |= MBit::M6;
        rec_.T = t;
        Append();
    }

    void Spindle()
    {
        rec_.letters |= LBit::M;
        rec_.mCodes |= MBit::M3;
        for (std::size_t k = 1; k < fields_.size(); ++k) {
            double s;
            if (ParseFloatDot(fields_[k], s)) {
                rec_.S = s;
            } else if (fields_[k] == "OFF") {
                rec_.letters |= LBit::M;
                rec_.mCodes = (rec_.mCodes | MBit::M5) ^ MBit::M3;
            } else if (fields_[k] == "CCLW") {
                rec_.letters |= LBit::M;
                // M3 was set above, so the XOR clears it: SPINDL/1200,CCLW ends with M4 and S
                // 1200.
                rec_.mCodes = (rec_.mCodes | MBit::M4) ^ MBit::M3;
            }
            // S lasts from earlier statements, so SPINDL/OFF after SPINDL/1200 flags S too.
            if (rec_.S != kUnset)
                rec_.letters |= LBit::S;
        }
        if (fields_.size() > 1)
            Append();
    }

    void Feed()
    {
        const std::size_t n = fields_.size();
        // FEDRAT/IPM,10 has its number in field 2 and FEDRAT/10,IPM in field 1; the unit word only
        // selects the field.
        const bool unitFirst = n > 2 && (fields_[1] == "IPM" || fields_[1] == "IPR" ||
                                         fields_[1] == "MMPM" || fields_[1] == "MMPR");
        double f;
        if (!Num(unitFirst ? 2 : 1, f))
            return;
        rec_.F = f;
        // No record is made here; Append flags F on the next one.
        feedPending_ = true;
    }

    void Goto()
    {
        const std::size_t n = fields_.size();
        double xyz[3];
        // Seven fields are a point followed by three more values, which are not used.
        if ((n != 4 && n != 7) || !Nums(1, xyz, 3))
            return;
        // StartArc already chose the letters and the G code, so only the end point is added; a
        // pending RAPID waits for the next straight move.
        if (arcPending_) {
            arcPending_ = false;
        } else {
            rec_.letters |= LBit::X | LBit::Y | LBit::Z;
            // RAPID covers one straight move, and a G code is set only when the motion changes.
            // With RAPID and three GOTOs at the start of a program, the first gets no G code
            // because the mode begins at 0, the second gets G1, and the third only X, Y and Z.
            if (rapidPending_) {
                if (lastMotion_ != 0) {
                    rec_.gCodes |= GBit::G0;
                    rec_.letters |= LBit::G;
                }
                lastMotion_ = 0;
                rapidPending_ = false;
            } else {
                if (lastMotion_ != 1) {
                    rec_.gCodes |= GBit::G1;
                    rec_.letters |= LBit::G;
                }
                lastMotion_ = 1;
            }
        }
        rec_.X = xyz[0], rec_.Y = xyz[1], rec_.Z = xyz[2];
        Append();
    }

    // MOVARC,CENTER,i,j,k,AXIS,a,b,c and CIRCLE/i,j,k,a,b,c,r: the next GOTO
    // gives the end point and appends the record.
    void StartArc(std::size_t centreField, std::size_t axisField, bool movarc)
    {
        double c[3], axis[3];
        if (!Nums(centreField, c, 3) || !Nums(axisField, axis, 3))
            return;
        rec_.I = c[0], rec_.J = c[1], rec_.K = c[2];
        rec_.letters |= LBit::G | LBit::X | LBit::Y | LBit::Z | LBit::I | LBit::J;
        bool clockwise;
        if (movarc) {
            // MOVARC sets no plane code, and an axis other than exactly 0,0,-1 counts as
            // counter-clockwise.
            clockwise = axis[0] == 0.0 && axis[1] == 0.0 && axis[2] == -1.0;
        } else {
            struct AxisRow {
                double a, b, c;
                int plane;
                bool cw;
            };
            static constexpr AxisRow kAxes[] = {
                {0, 0, -1, 17, true}, {0, 0, 1, 17, false}, {0, -1, 0, 18, true},
                {0, 1, 0, 18, false}, {-1, 0, 0, 19, true}, {1, 0, 0, 19, false},
            };
            // An axis that matches no row leaves the plane and direction of the last matching
            // CIRCLE in force, at first G17 counter-clockwise. CIRCLE/0,0,0,0,0,-1,5 matches the
            // first row and gives G17 with G2.
            for (const AxisRow& row : kAxes)
                if (axis[0] == row.a && axis[1] == row.b && axis[2] == row.c) {
                    circlePlane_ = row.plane;
                    circleClockwise_ = row.cw;
                }
            clockwise = circleClockwise_;
            if (circlePlane_ == 17)
                rec_.gCodes |= GBit::G17;
            else if (circlePlane_ == 18)
                rec_.gCodes |= GBit::G18, rec_.letters |= LBit::K;
            else
                rec_.gCodes |= GBit::G19, rec_.letters |= LBit::K;
        }
        rec_.gCodes |= clockwise ? GBit::G2 : GBit::G3;
        lastMotion_ = clockwise ? 2 : 3;
        arcPending_ = true;
    }

    // TLON,GOFWD,CIRCLE,i,j,k,...,ON,2,INTOF,... (end in fields 14..16) or
    // ...,ON,LINE,... (end in fields 12..14): an arc in one statement.
    void GoForwardArc()
    {
        if (Field(1) != "GOFWD" || Field(2) != "CIRCLE" || Field(7) != "ON")
            return;
        std::size_t endField;
        if (Field(8) == "2" && Field(9) == "INTOF")
            endField = 14;
        else if (Field(8) == "LINE")
            endField = 12;
        else
            return;
        double c[3], e[3];
        if (!Nums(3, c, 3) || !Nums(endField, e, 3))
            return;
        // Must be taken before X and Y are overwritten with the end point.
        const Point2 start{rec_.X, rec_.Y};
        rec_.I = c[0], rec_.J = c[1], rec_.K = c[2];
        rec_.X = e[0], rec_.Y = e[1], rec_.Z = e[2];
        // The arc leaves the start point along the INDIRV direction: it turns
        // counter-clockwise when that direction points to the left of the
        // radius from the centre to the start. Without a usable direction the
        // side of the end point decides (positive: clockwise).
        const double turn =
            (start.a - c[0]) * direction_[1] - (start.b - c[1]) * direction_[0];
        // Start (10,0), centre (0,0) and direction (0,1) give turn = 10, so G3. The working record
        // already holds the end point when SideOfLine is called.
        const bool clockwise = turn != 0.0
                                   ? turn < 0.0
                                   : SideOfLine({direction_[0], direction_[1]}, rec_, start) > 0.0;
        rec_.gCodes |= clockwise ? GBit::G2 : GBit::G3;
        lastMotion_ = clockwise ? 2 : 3;
        rec_.letters |= LBit::G | LBit::X | LBit::Y | LBit::Z | LBit::I | LBit::J | LBit::K;
        Append();
    }

    void Append()
    {
        // The feed goes with the first record after FEDRAT, whichever statement makes it.
        if (feedPending_) {
            rec_.letters |= LBit::F;
            feedPending_ = false;
        }
        if (list_.size() < kMaxRecords)
            list_.push_back(rec_);
    }

    RecordList& list_;
    tessikExportRecMemory rec_;
    std::string statement_;
    std::vector<std::string> fields_;
    bool continued_ = false;
    int lastMotion_ = 0;
    bool rapidPending_ = false, feedPending_ = false, arcPending_ = false;
    // All zero until an INDIRV is read, which makes turn 0 and leaves the choice to the end-point
    // test.
    std::array<double, 3> direction_{};
    int circlePlane_ = 17;
    bool circleClockwise_ = false;
};

}  // namespace

void AptReader::ReadAPTProgram(std::string_view programText, RecordList& recordList)
{
    // Guesses one record per 70 bytes, so 7000 bytes reserve room for 100 more; a low guess only
    // costs reallocation.
    recordList.reserve(std::min(recordList.size() + programText.size() / 70, kMaxRecords));
    // Modes and pending flags start afresh with each call, while new records are added after those
    // already in the list.
    AptStatementReader reader(recordList);
    LineCursor lines(programText, stop_);
    std::string_view line;
    while (recordList.size() < kMaxRecords && lines.Next(line))
        reader.ReadLine(line);
}

}  // namespace rastrel
