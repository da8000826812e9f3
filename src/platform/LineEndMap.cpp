/*
 * Records each line's end in run-length form, keeps the runs aligned with edits and puts the ends
 * back into CR LF text. Append fills the runs while reading; InsertLines and RemoveLines cut them
 * with SplitAt and tidy them with Merge; Apply walks them beside the text. The per-kind counts
 * change only in Append, so edits never shift the common kind.
 */
#include "platform/LineEndMap.h"

#include <algorithm>

void LineEndMap::Append(Kind kind)
{
    ++counts_[kind];
    ++recorded_;
    if (!runs_.empty() && runs_.back().kind == kind)
        ++runs_.back().count;
    else
        runs_.push_back({kind, 1});
}

LineEndMap::Kind LineEndMap::Common() const
{
    Kind best = CrLf;
    for (Kind k : {Lf, Cr})
        if (counts_[k] > counts_[best])
            best = k;
    return best;
}

bool LineEndMap::Uniform() const
{
    return runs_.empty() || (runs_.size() == 1 && runs_.front().kind == Common());
}

LineEndMap::Kind LineEndMap::At(size_t line) const
{
    for (const Run& r : runs_) {
        if (line < r.count)
            return r.kind;
        line -= r.count;
    }
    return Common();
}

size_t LineEndMap::SplitAt(size_t line)
{
    size_t first = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (line == first)
            return i;
        if (line < first + runs_[i].count) {
            const size_t head = line - first;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, {runs_[i].kind, runs_[i].count - head});
            runs_[i].count = head;
            return i + 1;
        }
        first += runs_[i].count;
    }
    // Past the recorded lines: those in between take the common kind.
    if (line > first)
        runs_.push_back({Common(), line - first});
    return runs_.size();
}

// Joins equal neighbours that a split or an erase left side by side, and recounts recorded_ from
// the runs.
void LineEndMap::Merge()
{
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (const Run& r : runs_) {
        if (r.count == 0)
            continue;
        if (!merged.empty() && merged.back().kind == r.kind)
            merged.back().count += r.count;
        else
            merged.push_back(r);
    }
    runs_.swap(merged);
    recorded_ = 0;
    for (const Run& r : runs_)
        recorded_ += r.count;
}

void LineEndMap::InsertLines(size_t line, size_t count)
{
    if (count == 0 || line >= recorded_)
        return; // lines after the recorded ones take the common kind anyway
    const size_t at = SplitAt(line);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at), {Common(), count});
    Merge();
}

void LineEndMap::RemoveLines(size_t line, size_t count)
{
    if (count == 0 || line >= recorded_)
        return;
    // Clamped so that the second SplitAt does not pad the map with lines past the recorded ones.
    count = std::min(count, recorded_ - line);
    const size_t from = SplitAt(line);
    // This cut lies after from, so from stays valid.
    const size_t to = SplitAt(line + count);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(from), runs_.begin() + static_cast<std::ptrdiff_t>(to));
    Merge();
}

std::string_view LineEndMap::Bytes(Kind kind)
{
    switch (kind) {
    case Lf: return "\n";
    case Cr: return "\r";
    default: return "\r\n";
    }
}

std::string LineEndMap::Apply(std::string_view text) const
{
    if (Uniform() && Common() == CrLf)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    auto run = runs_.begin();
    size_t leftInRun = run == runs_.end() ? 0 : run->count;
    const Kind common = Common();
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", from)) {
        // Moves to the next run once the current one is used up; past the last, the common kind
        // applies.
        while (run != runs_.end() && leftInRun == 0 && ++run != runs_.end())
            leftInRun = run->count;
        Kind kind = common;
        if (run != runs_.end() && leftInRun > 0) {
            kind = run->kind;
            --leftInRun;
        }
        out.append(text, from, at - from);
        out.append(Bytes(kind));
        from = at + 2;
    }
    out.append(text, from);
    return out;
}
