/*
 * Compiles an arithmetic expression into a tree of nodes and evaluates that tree as often as
 * asked. Evaluate calls Prepare only when dirty_ is set; Prepare normalises the text, checks its
 * brackets, and has Compile split it at its loosest operator and compile the parts in turn.
 * Variable nodes hold the address of their value, so a changed variable needs no new compile,
 * whereas clearing a table or setting a new text does. Errors leave as ParserException with dirty_
 * still set, so a failed expression is compiled again at the next call.
 */
#include "ncwords/MathParser.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

using namespace parser_functions;

namespace {

// Lower case is no letter here: Prepare upper-cases the text before anything is scanned.
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsUpperLetter(c) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// Priority of an operator character for the split (lower binds more loosely);
// 0 for a character that is no operator.
int OperatorPriority(char c) {
  switch (c) {
    case '|': return 1;
    case '&': return 2;
    // '!' takes part in the split although it has no binary form, so "!A=B" splits at the '!' and
    // negates the whole comparison.
    case '!': return 3;
    case '=': return 4;
    case '<':
    case '>': return 5;
    case '+':
    case '-': return 7;
    case '*':
    case '/':
    case '%': return 9;
    case '^': return 12;
    default: return 0;
  }
}

ParserFunction BinaryOperator(char c) {
  switch (c) {
    case '|': return OpOr;
    case '&': return OpAnd;
    case '=': return OpEqual;
    case '+': return OpAdd;
    case '-': return OpSubtract;
    case '*': return OpMultiply;
    case '/': return OpDivide;
    case '%': return OpModulo;
    case '^': return OpPower;
    // '<' and '>' end up here too, because they may be the first half of a longer operator;
    // BinaryOperatorAt deals with them before it asks this function.
    default: return nullptr;
  }
}

// A whole text as a decimal number: optional sign, then a digit or point.
// Hex, infinity and not-a-number forms are names here, not numbers.
bool ParseNumber(const std::string& s, double& value) {
  const char* b = s.data();
  const char* e = b + s.size();
  const char* p = b;
  if (p < e && (*p == '+' || *p == '-')) ++p;
  if (p == e || !(IsDigit(*p) || *p == '.')) return false;
  // from_chars does not accept a leading '+', so it is skipped. The whole text has to be used up:
  // "-5" is a constant, while "5 5" and "+-5" are not.
  const char* start = (*b == '+') ? b + 1 : b;
  auto r = std::from_chars(start, e, value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == e;
}

int MaxBracketDepth(const std::string& text) {
  int depth = 0, best = 0;
  for (char c : text) {
    if (c == '(') best = std::max(best, ++depth);
    else if (c == ')') --depth;
  }
  return best;
}

// The split position of FindSplitOperator; `all`, when given, receives every
// position that is a candidate at the priority of the result, in order (the
// operators of the run that the text is split into).
int ScanSplit(const std::string& t, std::vector<int>* all) {
  // run counts the operator characters in a row up to here, and best starts above the highest
  // priority, 12.
  int depth = 0, run = 0, best = 13, result = -1;
  const int n = static_cast<int>(t.size());
  for (int i = 0; i < n; ++i) {
    // Three operator characters in a row, as in "1+--2", make the text unsplittable, and the
    // candidates found so far are dropped.
    if (i > 0 && run >= 3) {
      if (all) all->clear();
      return -1;
    }
    const char c = t[i];
    if (c == ' ') continue;
    if (c == '(') {
      ++depth;
      run = 0;
      continue;
    }
    if (c == ')') {
      --depth;
      run = 0;
      continue;
    }
    if (const int q = OperatorPriority(c)) {
      // Only the first character of a run can split, so "2*-3" splits at '*' and leaves "-3" as
      // the operand. The <= keeps the last operator of the lowest priority, which makes all of
      // them left-associative: "8-3-2" is (8-3)-2, and "2^3^2" is (2^3)^2.
      if (depth <= 0 && run == 0 && q <= best) {
        if (all) {
          if (q < best) all->clear();
          all->push_back(i);
        }
        result = i;
        best = q;
      }
      const char first = (i - run >= 0) ? t[i - run] : '\0';
      // The second half of "<=", ">=" or "<>" is not counted, so a signed operand after it stays
      // within the limit of three.
      const bool secondOfPair = (c == '=' && (first == '<' || first == '>')) || (c == '>' && first == '<');
      if (!secondOfPair) ++run;
      continue;
    }
    if (c == 'E' && i > 0 && IsDigit(t[i - 1])) {
      // Walks back over the digits to tell an exponent from a name. In "1E-5" nothing precedes the
      // digits, run becomes 1 and the '-' cannot split; in "X1E-5" they belong to a name, so the
      // text splits into X1E and 5.
      int j = i - 1;
      while (j >= 0 && (IsDigit(t[j]) || t[j] == '.')) --j;
      run = (j >= 0 && IsNameStart(t[j])) ? 0 : 1;  // digits of a name, or an exponent mark
      continue;
    }
    run = 0;
  }
  return result;
}

// The binary operator at p of text[0, n) (p > 0): its callback and where its
// right operand starts. False when the operator is the last character or has
// no binary form.
bool BinaryOperatorAt(const std::string& text, size_t n, size_t p, ParserFunction& callback, size_t& rightStart) {
  if (p + 1 >= n) return false;
  const char c = text[p];
  rightStart = p + 1;
  if (c == '<') {
    if (text[p + 1] == '>') {
      callback = OpNotEqual;
      rightStart = p + 2;
    } else if (text[p + 1] == '=') {
      callback = OpLessEqual;
      rightStart = p + 2;
    } else {
      callback = OpLess;
    }
  } else if (c == '>') {
    if (text[p + 1] == '=') {
      callback = OpGreaterEqual;
      rightStart = p + 2;
    } else {
      callback = OpGreater;
    }
  } else {
    callback = BinaryOperator(c);
  }
  return callback != nullptr;
}

// The length of text[0, end) without its trailing characters that Trim cuts.
size_t TrimmedEnd(const std::string& text, size_t end) {
  while (end > 0 && static_cast<signed char>(text[end - 1]) <= 32) --end;
  return end;
}

// Restores the depth on every way out of Compile, exceptions included.
struct DepthGuard {
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  int& depth;
};

}  // namespace

// ---------------------------------------------------------------------------
// Nodes

double CUnknownVarNode<char, double>::Evaluate() {
  // The callback is looked up and called at each evaluation, so the value is always the current
  // one and replacing the callback needs no new compile.
  UnknownVariableFunction callback = parser_->GetUnknownVariableCallback();
  if (!callback) throw ParserException("Unknown variable " + name_);
  return callback(parser_, name_);
}

bool CUnknownVarNode<char, double>::Uses(const void* p) const {
  // A null p asks whether the name in QueryName is used; any other p is a callback's address,
  // which a name cannot match.
  return p == nullptr && name_ == parser_->QueryName();
}

bool COneParamNode<char, double>::Uses(const void* p) const {
  return p == reinterpret_cast<const void*>(callback_) || child_->Uses(p);
}

void COneParamNode<char, double>::SimplifyChildren() { MathParser::Simplify(child_); }

bool CTwoParamNode<char, double>::Uses(const void* p) const {
  return p == reinterpret_cast<const void*>(callback_) || left_->Uses(p) || right_->Uses(p);
}

void CTwoParamNode<char, double>::SimplifyChildren() {
  MathParser::Simplify(left_);
  MathParser::Simplify(right_);
}

bool CNParamNode<char, double>::Uses(const void* p) const {
  if (p == reinterpret_cast<const void*>(callback_)) return true;
  for (const auto& c : children_)
    if (c->Uses(p)) return true;
  return false;
}

void CNParamNode<char, double>::SimplifyChildren() {
  for (auto& c : children_) MathParser::Simplify(c);
}

bool CChainNode<char, double>::Uses(const void* p) const {
  for (ParserFunction f : operators_)
    if (p == reinterpret_cast<const void*>(f)) return true;
  for (const auto& c : operands_)
    if (c->Uses(p)) return true;
  return false;
}

void CChainNode<char, double>::SimplifyChildren() {
  for (auto& c : operands_) MathParser::Simplify(c);
  // Only constants at the left end are folded, since the chain is worked from the left: "1+2+X"
  // becomes 3+X, but "X+1+2" stays as it is, because joining 1 and 2 would change the order of the
  // operations.
  size_t folded = 0;
  double v[2];
  if (operands_[0]->Kind() == 0) v[0] = operands_[0]->Evaluate();
  while (folded < operators_.size() && operands_[0]->Kind() == 0 && operands_[folded + 1]->Kind() == 0) {
    v[1] = operands_[folded + 1]->Evaluate();
    v[0] = operators_[folded](parser_, v, 2);
    ++folded;
  }
  if (folded == 0) return;
  // Each fold removes one operand and one operator, so there remains one operand more than there
  // are operators.
  operands_[0] = std::make_unique<CBasicNode<double>>(v[0]);
  operands_.erase(operands_.begin() + 1, operands_.begin() + 1 + static_cast<std::ptrdiff_t>(folded));
  operators_.erase(operators_.begin(), operators_.begin() + static_cast<std::ptrdiff_t>(folded));
}

// ---------------------------------------------------------------------------
// Object and tables

MathParser::CMathParser() {
  nameBuffer_.reserve(kMaxNameLength + 1);
  InitFunctions();
  InitVariables();
}

MathParser::~CMathParser() {
  // The tree goes first because its variable nodes point into the table cleared next.
  root_.reset();
  ClearVariables();
  ClearFunctions();
}

void MathParser::InitVariables() {
  SetVariable("X", 0);
  SetVariable("Y", 0);
  SetVariable("PI", 3.14159265358979);
}

std::string MathParser::UpperName(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

void MathParser::CheckName(const std::string& upperName, const std::string& name) {
  if (upperName.size() > static_cast<size_t>(kMaxNameLength))
    throw ParserException(name + " is too long. Maximum possible function or variable name length is " +
                          "255" + ".");
  // An empty name could never be written in an expression.
  if (upperName.empty() || !IsNameStart(upperName[0]))
    throw ParserException(name + " is not a valid function or variable name.");
  for (char c : upperName)
    if (!IsNameChar(c)) throw ParserException(name + " is not a valid function or variable name.");
}

void MathParser::AddFunction(std::string name, int argumentCount, ParserFunction callback) {
  std::string u = UpperName(name);
  CheckName(u, name);
  if (FunctionExists(u)) throw ParserException("Function " + name + " already exists.");
  // A count of -1 means any number of arguments; CompileNParamFunction then skips its check.
  functions_.emplace(std::move(u), FunctionEntry<ParserFunction>{callback, argumentCount});
  dirty_ = true;
}

void MathParser::SetVariable(std::string name, double value) {
  std::string u = UpperName(name);
  auto it = variables_.find(u);
  if (it != variables_.end()) {
    *it->second = value;
    return;
  }
  CheckName(u, name);
  variables_.emplace(std::move(u), std::make_unique<double>(value));
}

void MathParser::ClearVariables() {
  variables_.clear();
  // Compiled nodes still point to the freed values; the flag makes Evaluate rebuild the tree
  // before reading them. X, Y and PI are removed as well.
  dirty_ = true;
}

void MathParser::ClearFunctions() {
  functions_.clear();
  dirty_ = true;
}

bool MathParser::FunctionExists(const std::string& upperName) const {
  return functions_.count(upperName) != 0;
}

const double* MathParser::VariableAddress(const std::string& upperName) const {
  auto it = variables_.find(upperName);
  return it == variables_.end() ? nullptr : it->second.get();
}

ParserFunction MathParser::FunctionCallback(const std::string& upperName) const {
  auto it = functions_.find(upperName);
  return it == functions_.end() ? nullptr : it->second.callback;
}

void MathParser::SetExpression(std::string text) {
  expression_ = std::move(text);
  dirty_ = true;
}

void MathParser::SetUnknownVariableCallback(UnknownVariableFunction callback) {
  unknownCallback_ = callback;
  // Without a callback, unknown names have to fail in the compile, so the tree is rebuilt. Setting
  // one needs no flag: a text that failed for lack of it is still marked dirty.
  if (!callback) dirty_ = true;
}

double MathParser::Evaluate() {
  if (dirty_) Prepare();
  return root_->Evaluate();
}

std::string MathParser::IntToString(int value) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------------------
// Compile

void MathParser::Prepare() {
  if (expression_.empty()) {
    root_.reset();
    throw ParserException("Expression is empty.");
  }
  std::string prepared = UpperName(expression_);
  // All bracket kinds become round ones, so they may be mixed: "[1+2)" is accepted.
  for (char& c : prepared) {
    if (c == '[' || c == '{') c = '(';
    else if (c == ']' || c == '}') c = ')';
  }
  // The old tree is dropped before the first check that can fail, so a faulty text never leaves
  // the previous expression's tree behind.
  root_.reset();
  if (FindBracketMismatch(prepared) != -1)
    throw ParserException("Brackets do not match in expression " + expression_, prepared);
  // Bracket nesting bounds the work of the bracket stripping and the depth of
  // the compile; reject a too deep text before looking at it further.
  if (MaxBracketDepth(prepared) > kMaxCompileDepth)
    throw ParserException("Expression is nested too deeply (more than " + IntToString(kMaxCompileDepth) +
                              " levels): " + expression_,
                          prepared);
  // Built in a local and installed only when complete; dirty_ is cleared last, so an exception
  // anywhere before that forces a new attempt.
  ParserNodePtr root;
  depth_ = 0;
  Compile(prepared, root);
  if (optimise_) Simplify(root);
  root_ = std::move(root);
  dirty_ = false;
}

void MathParser::Compile(std::string text, ParserNodePtr& slot) {
  DepthGuard guard(depth_);
  if (depth_ > kMaxCompileDepth)
    throw ParserException("Expression is nested too deeply (more than " + IntToString(kMaxCompileDepth) +
                              " levels): " + expression_,
                          text);
  std::string work = Trim(text);
  if (work.empty()) throw ParserException("Syntax error in expression " + expression_, text);
  // Removing brackets can bare new blanks or leave nothing: "( )" turns into a blank, which the
  // second trim reduces to an empty text and an error.
  if (StripBrackets(work)) {
    work = Trim(work);
    if (work.empty()) throw ParserException("Syntax error in expression " + expression_, text);
  }

  double value;
  if (ParseNumber(work, value)) {
    slot = std::make_unique<CBasicNode<double>>(value);
    return;
  }
  // Known variables are tried before the callback, so X, Y and PI never reach it.
  if (auto it = variables_.find(work); it != variables_.end()) {
    slot = std::make_unique<CVarNode<double>>(it->second.get());
    return;
  }
  // Any well-formed name is accepted here when a callback is set, and whether it exists shows only
  // at evaluation. Without a callback the name falls through to the syntax error at the end.
  if (unknownCallback_ && IsValidName(work)) {
    slot = std::make_unique<CUnknownVarNode<char, double>>(this, work);
    return;
  }

  std::vector<int> splits;
  const int p = ScanSplit(work, &splits);
  ParserFunction callback = nullptr;
  if (p > 0 && CompileChain(work, splits, slot)) return;

  std::string argument;
  // Position 0 means a prefix operator and -1 no split at all, perhaps a function call. A greater
  // position belongs to the binary case below.
  if ((p == 0 || p == -1) && CompileOneParamFunction(work, argument, callback, p)) {
    ParserNodePtr child;
    Compile(argument, child);
    slot = std::make_unique<COneParamNode<char, double>>(this, std::move(child), callback);
    return;
  }

  std::string left, right;
  if (CompileTwoParamFunction(work, left, right, callback, p)) {
    ParserNodePtr l, r;
    Compile(left, l);
    Compile(right, r);
    slot = std::make_unique<CTwoParamNode<char, double>>(this, std::move(l), std::move(r), callback);
    return;
  }

  std::vector<std::string> arguments;
  // Takes the calls that neither form above accepted, and reports a wrong number of arguments.
  if (CompileNParamFunction(work, arguments, callback)) {
    std::vector<ParserNodePtr> children(arguments.size());
    try {
      for (size_t i = 0; i < arguments.size(); ++i) Compile(arguments[i], children[i]);
    } catch (const ParserException&) {
      throw;
    } catch (...) {
      throw ParserException("Syntax error in <" + text + "> in expression <" + expression_ + ">", text);
    }
    slot = std::make_unique<CNParamNode<char, double>>(this, std::move(children), callback);
    return;
  }

  throw ParserException("Syntax error in <" + text + "> in expression <" + expression_ + ">", text);
}

// A text that splits at the last of several operators of one priority is
// compiled as the recursive split would compile it, level by level down the
// left operands, but in a loop: the left operand of each level is the text
// before the operator, which (trimmed) splits at the operator before, and
// nothing else in it can be taken as a number, name or bracket pair. The
// loop stops at a level the split would decline ("1+\t+2" leaves "1+"),
// whose text is then compiled on its own. Operands are compiled from the
// left, as the recursion completes them.
bool MathParser::CompileChain(const std::string& work, const std::vector<int>& splits, ParserNodePtr& slot) {
  // In "-1+2+3" the splits are 0, 2 and 4. The one at 0 is a sign, so the chain has two operators
  // and its leftmost operand is "-1". With fewer than two, the ordinary binary node does the job.
  size_t first = splits.empty() || splits[0] > 0 ? 0 : 1;  // an operator at 0 is a prefix of the first operand
  if (splits.size() < first + 2) return false;
  std::vector<ParserFunction> operators;
  std::vector<std::string> rights;  // from the last operand back
  size_t end = work.size();         // the end of the level's text, trimmed
  size_t k = splits.size();
  std::string leftmost;
  for (;;) {
    // Works from the last operator back. For "8-3-2" with splits 1 and 3, the first round stores
    // "2" and moves the end to 3, the second stores "3", and "8" remains as the leftmost operand.
    const size_t at = static_cast<size_t>(splits[k - 1]);
    ParserFunction callback = nullptr;
    size_t rightStart = 0;
    if (!BinaryOperatorAt(work, end, at, callback, rightStart) || rightStart >= end) {
      if (operators.empty()) return false;  // the ordinary compile declines it too
      // splits[k] is the operator taken in the round before, so this is its whole left operand,
      // including the operator that was declined.
      leftmost = work.substr(0, static_cast<size_t>(splits[k]));
      break;
    }
    operators.push_back(callback);
    rights.push_back(work.substr(rightStart, end - rightStart));
    if (--k == first) {
      leftmost = work.substr(0, at);
      break;
    }
    end = TrimmedEnd(work, at);
  }
  if (operators.size() == 1) return false;

  std::vector<ParserNodePtr> operands(operators.size() + 1);
  // Each operand is just one level deeper than the chain, so a long sum does not use up the
  // nesting limit.
  Compile(leftmost, operands[0]);
  for (size_t i = 0; i < rights.size(); ++i) Compile(rights[rights.size() - 1 - i], operands[i + 1]);
  std::reverse(operators.begin(), operators.end());
  slot = std::make_unique<CChainNode<char, double>>(this, std::move(operands), std::move(operators));
  return true;
}

std::string MathParser::Trim(const std::string& text) {
  // Bytes from 0x80 up are negative as signed char, so they are cut as blanks too, not only spaces
  // and control characters.
  auto blank = [](char c) { return static_cast<signed char>(c) <= 32; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool MathParser::StripBrackets(std::string& text) {
  std::string trial = text;
  bool changed = false;
  while (trial.size() > 2 && trial.front() == '(' && trial.back() == ')') {
    trial = trial.substr(1, trial.size() - 2);
    size_t b = trial.find_first_not_of(' ');
    if (b != std::string::npos) {
      size_t e = trial.find_last_not_of(' ');
      trial = trial.substr(b, e - b + 1);
    }
    // The first and last bracket need not be a pair: "(1)+(2)" would leave "1)+(2", so text is
    // replaced only by a trial that still balances. "((1)+(2))" loses just its outer pair.
    if (FindBracketMismatch(trial) == -1) {
      text = trial;
      changed = true;
    }
  }
  return changed;
}

int MathParser::FindBracketMismatch(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++count;
    else if (text[i] == ')') {
      // Stopping at the first closing bracket too many rejects ")(", whose counts are equal. A
      // bracket left open is reported as the text's length instead, so "(1" gives 2.
      if (--count < 0) return static_cast<int>(i);
    }
  }
  return count == 0 ? -1 : static_cast<int>(text.size());
}

bool MathParser::IsValidName(const std::string& text) {
  if (text.empty()) return true;
  if (!IsNameStart(text[0])) return false;
  for (char c : text)
    if (!IsNameChar(c)) return false;
  return true;
}

int MathParser::FindSplitOperator(const std::string& t) { return ScanSplit(t, nullptr); }

const FunctionEntry<ParserFunction>* MathParser::ReadCallHead(const std::string& text, size_t& open) {
  const size_t n = text.size();
  // A call has to end with its closing bracket; the callers rely on this when they cut off the
  // last character.
  if (n == 0 || text[n - 1] != ')') return nullptr;
  nameBuffer_.clear();
  size_t i = 0;
  while (i < n && (i == 0 ? IsNameStart(text[i]) : IsNameChar(text[i]))) {
    if (nameBuffer_.size() == static_cast<size_t>(kMaxNameLength))
      throw ParserException("Function name in " + text + " is too long. Maximum possible name length is " +
                                "255" + ".",
                            text);
    nameBuffer_.push_back(text[i]);
    ++i;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i >= n || text[i] != '(') return nullptr;
  open = i;
  // A text that starts with a bracket arrives with an empty name, which CheckName keeps out of the
  // table, so it finds nothing. The name stays in nameBuffer_ for the error text of
  // CompileNParamFunction.
  auto it = functions_.find(nameBuffer_);
  return it == functions_.end() ? nullptr : &it->second;
}

bool MathParser::CompileOneParamFunction(const std::string& text, std::string& argument,
                                         ParserFunction& callback, int splitPosition) {
  if (splitPosition == 0) {
    if (text.size() < 2) return false;
    switch (text[0]) {
      case '!': callback = OpNot; break;
      case '+': callback = OpPlus; break;
      case '-': callback = OpNegate; break;
      default: return false;
    }
    // The sign takes all that binds tighter: "-X^2" splits at 0 and negates X^2.
    argument = text.substr(1);
    return true;
  }
  if (splitPosition != -1) return false;
  size_t o = 0;
  const FunctionEntry<ParserFunction>* entry = ReadCallHead(text, o);
  // The length test turns down empty brackets. In "V(5)" the bracket is at 1 and the length is 4,
  // so the argument is the one character at 2.
  if (!entry || o + 2 >= text.size() || entry->argumentCount != 1) return false;
  callback = entry->callback;
  argument = text.substr(o + 1, text.size() - o - 2);
  return true;
}

bool MathParser::CompileTwoParamFunction(const std::string& text, std::string& left, std::string& right,
                                         ParserFunction& callback, int splitPosition) {
  const size_t n = text.size();
  if (splitPosition > 0) {
    const size_t p = static_cast<size_t>(splitPosition);
    size_t rightStart = 0;
    if (!BinaryOperatorAt(text, n, p, callback, rightStart)) return false;
    left = text.substr(0, p);
    right = rightStart < n ? text.substr(rightStart) : std::string();
    return !left.empty() && !right.empty();
  }

  size_t o = 0;
  const FunctionEntry<ParserFunction>* entry = ReadCallHead(text, o);
  if (!entry || entry->argumentCount != 2) return false;
  callback = entry->callback;
  int depth = 1;
  // Only a comma outside inner brackets separates: "F(G(1,2),3)" gives "G(1,2)" and "3". A comma
  // directly before the closing bracket is passed over, so right is never empty.
  for (size_t i = o + 1; i + 1 < n; ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 1 && i + 2 < n) {
      left = text.substr(o + 1, i - o - 1);
      right = text.substr(i + 1, n - i - 2);
      return true;
    }
  }
  return false;
}

bool MathParser::CompileNParamFunction(const std::string& text, std::vector<std::string>& arguments,
                                       ParserFunction& callback) {
  const size_t n = text.size();
  size_t o = 0;
  const FunctionEntry<ParserFunction>* entry = ReadCallHead(text, o);
  if (!entry) return false;
  callback = entry->callback;
  std::vector<std::string> pieces;
  int depth = 1;
  size_t start = o + 1;
  for (size_t i = o + 1; i + 1 < n; ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 1 && i + 2 < n) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece has no comma after it and ends before the closing bracket, so even "F()" yields
  // one piece, an empty one.
  pieces.push_back(text.substr(start, n - 1 - start));
  const int count = static_cast<int>(pieces.size());
  if (entry->argumentCount != -1 && entry->argumentCount != count)
    throw ParserException("Function " + nameBuffer_ + " does not take " + IntToString(count) + " parameters. " +
                              nameBuffer_ + " takes " + IntToString(entry->argumentCount) + " parameters.",
                          text);
  // Handed over only after the count was checked, so arguments stays unchanged when the call is
  // rejected.
  for (auto& piece : pieces) arguments.push_back(std::move(piece));
  return true;
}

void MathParser::Simplify(ParserNodePtr& slot) {
  if (!slot) return;
  // Children come first, so constants travel upwards: in "(1+2)*4" the sum becomes 3 before the
  // product is looked at.
  slot->SimplifyChildren();
  const int kind = slot->Kind();
  if (kind < 2 || kind > 4 || !slot->HasOnlyConstantChildren()) return;
  // The callback runs here, during the compile, and not again at evaluation. If it throws, Prepare
  // fails and no tree is installed.
  const double value = slot->Evaluate();
  slot = std::make_unique<CBasicNode<double>>(value);
}
