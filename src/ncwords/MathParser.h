#pragma once
// The expression parser: text compiled once into a tree of CNode<double> and
// evaluated as double. Named variables, 31 built-in functions, functions added
// by the owner, and an optional callback for names that are no variables.
// Every error is thrown as CParserException<char> with a complete message.
//
// Grammar (case-insensitive; "[", "{", "(" and "]", "}", ")" are the same):
// numbers with "." as decimal point, names, NAME(arguments, ...), prefix
// "+", "-", "!" and the binary operators, loosest first: "|", "&", "!"(unary),
// "=", "<" ">" "<=" ">=" "<>", "+" "-", "*" "/" "%", "^". Equal priorities
// associate from the left. The compile is a recursive split at the loosest
// operator; a run of operators of one priority ("1+2-3+...") becomes one
// chain node, compiled and evaluated in a loop. Nesting (brackets, prefix
// operators, calls, operators of rising priority) is bounded by
// kMaxCompileDepth levels, so evaluation depth is bounded as well.
//
// Numbers are parsed without touching the process locale.

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class C, class T> class CMathParser;
template <class T> class CNode;
template <class C> class CParserException;

using MathParser = CMathParser<char, double>;

// A function or operator: the parser, the evaluated arguments (left operand
// first) and their count. The pointer is valid only during the call.
using ParserFunction = double (*)(MathParser*, const double* const, const int);
// Supplies the value of a name that is no variable; the name is upper case.
using UnknownVariableFunction = double (*)(MathParser*, std::string);

// The largest double: a value that is not set (vacant macro variable).
inline constexpr double kVacantValue = 1.7976931348623157e308;
// The smallest normal double: the result of an expression that failed, and of
// the macro-variable functions when no document window is active.
inline constexpr double kFailedExpressionValue = 2.2250738585072014e-308;

// The one error type of the parser. Thrown by value, caught by reference.
template <>
class CParserException<char> {
 public:
  explicit CParserException(std::string message) : message_(std::move(message)) {}
  explicit CParserException(const char* message) : message_(message ? message : "") {}
  CParserException(std::string message, std::string expression)
      : message_(std::move(message)), expression_(std::move(expression)) {}

  const std::string& GetMessage() const { return message_; }
  // The (sub-)expression a compile error concerns; empty for other errors.
  const std::string& GetExpression() const { return expression_; }

 private:
  std::string message_;
  std::string expression_;
};

using ParserException = CParserException<char>;

// The integer faults of the parser: a remainder by zero, or a value outside the
// 32-bit range where an integer is needed. Caught as ParserException like every
// other error; callers that report these differently catch this type first.
class ParserIntegerFault : public CParserException<char> {
 public:
  using CParserException<char>::CParserException;
};

// A copy of the message text of a parser exception.
inline std::string CopyParserMessage(const ParserException& e) { return e.GetMessage(); }

// One registered function: its callback and the number of arguments a call must
// have (-1: any number, at least one).
template <class F>
struct FunctionEntry {
  F callback;
  int argumentCount;
};

// ---------------------------------------------------------------------------
// Node tree. Every inner node owns its children; the parser owns the root.

template <>
class CNode<double> {
 public:
  virtual ~CNode() = default;
  virtual double Evaluate() = 0;
  // Whether the subtree refers to the function (callback address) or variable
  // (address of its double) that p identifies; a null p asks unknown-variable
  // nodes whether their name is the parser's query name.
  virtual bool Uses(const void* p) const = 0;
  // Folds constant subtrees below this node.
  virtual void SimplifyChildren() = 0;
  // 0 constant, 1 known or unknown variable, 2/3/4 one-/two-/N-argument node.
  virtual int Kind() const = 0;
  // Whether this inner node has children and all of them are constants.
  virtual bool HasOnlyConstantChildren() const { return false; }
};

using ParserNode = CNode<double>;
using ParserNodePtr = std::unique_ptr<ParserNode>;

template <class T> class CBasicNode;
template <class T> class CVarNode;
template <class C, class T> class CUnknownVarNode;
template <class C, class T> class COneParamNode;
template <class C, class T> class CTwoParamNode;
template <class C, class T> class CNParamNode;
template <class C, class T> class CChainNode;

template <>
class CBasicNode<double> final : public CNode<double> {
 public:
  explicit CBasicNode(double value) : value_(value) {}
  double Evaluate() override { return value_; }
  bool Uses(const void*) const override { return false; }
  void SimplifyChildren() override {}
  int Kind() const override { return 0; }

 private:
  double value_;
};

template <>
class CVarNode<double> final : public CNode<double> {
 public:
  explicit CVarNode(const double* variable) : variable_(variable) {}
  double Evaluate() override { return *variable_; }
  bool Uses(const void* p) const override { return p == variable_; }
  void SimplifyChildren() override {}
  int Kind() const override { return 1; }

 private:
  const double* variable_;  // owned by the parser's variable table
};

template <>
class CUnknownVarNode<char, double> final : public CNode<double> {
 public:
  CUnknownVarNode(MathParser* parser, std::string name)
      : parser_(parser), name_(std::move(name)) {}
  double Evaluate() override;
  bool Uses(const void* p) const override;
  void SimplifyChildren() override {}
  int Kind() const override { return 1; }

 private:
  MathParser* parser_;
  std::string name_;
};

template <>
class COneParamNode<char, double> final : public CNode<double> {
 public:
  COneParamNode(MathParser* parser, ParserNodePtr child, ParserFunction callback)
      : parser_(parser), child_(std::move(child)), callback_(callback) {}
  double Evaluate() override {
    const double v = child_->Evaluate();
    return callback_(parser_, &v, 1);
  }
  bool Uses(const void* p) const override;
  void SimplifyChildren() override;
  int Kind() const override { return 2; }
  bool HasOnlyConstantChildren() const override { return child_->Kind() == 0; }

 private:
  MathParser* parser_;
  ParserNodePtr child_;
  ParserFunction callback_;
};

template <>
class CTwoParamNode<char, double> final : public CNode<double> {
 public:
  CTwoParamNode(MathParser* parser, ParserNodePtr left, ParserNodePtr right,
                ParserFunction callback)
      : parser_(parser), left_(std::move(left)), right_(std::move(right)), callback_(callback) {}
  double Evaluate() override {
    double v[2];
    v[0] = left_->Evaluate();
    v[1] = right_->Evaluate();
    return callback_(parser_, v, 2);
  }
  bool Uses(const void* p) const override;
  void SimplifyChildren() override;
  int Kind() const override { return 3; }
  bool HasOnlyConstantChildren() const override { return left_->Kind() == 0 && right_->Kind() == 0; }

 private:
  MathParser* parser_;
  ParserNodePtr left_;
  ParserNodePtr right_;
  ParserFunction callback_;
};

template <>
class CNParamNode<char, double> final : public CNode<double> {
 public:
  CNParamNode(MathParser* parser, std::vector<ParserNodePtr> children, ParserFunction callback)
      : parser_(parser), children_(std::move(children)), callback_(callback),
        values_(children_.size()) {}
  double Evaluate() override {
    const size_t n = children_.size();
    for (size_t i = 0; i < n; ++i) values_[i] = children_[i]->Evaluate();
    return callback_(parser_, values_.data(), static_cast<int>(n));
  }
  bool Uses(const void* p) const override;
  void SimplifyChildren() override;
  int Kind() const override { return 4; }
  bool HasOnlyConstantChildren() const override {
    for (const auto& c : children_)
      if (c->Kind() != 0) return false;
    return !children_.empty();
  }

 private:
  MathParser* parser_;
  std::vector<ParserNodePtr> children_;
  ParserFunction callback_;
  std::vector<double> values_;  // allocated once; overwritten at each evaluation
};

// A run of binary operators of one priority, "A-B+C-D": the same value, in
// the same order of evaluation, as the nodes ((A-B)+C)-D, without a node per
// operator, so a long run neither nests nor recurses.
template <>
class CChainNode<char, double> final : public CNode<double> {
 public:
  // operands has one element more than operators; operator i joins the value
  // so far with operand i + 1.
  CChainNode(MathParser* parser, std::vector<ParserNodePtr> operands, std::vector<ParserFunction> operators)
      : parser_(parser), operands_(std::move(operands)), operators_(std::move(operators)) {}
  double Evaluate() override {
    double v[2];
    v[0] = operands_[0]->Evaluate();
    for (size_t i = 0; i < operators_.size(); ++i) {
      v[1] = operands_[i + 1]->Evaluate();
      v[0] = operators_[i](parser_, v, 2);
    }
    return v[0];
  }
  bool Uses(const void* p) const override;
  // Folds the operands, then the constant operands at the head of the run
  // (as the nodes ((1+2)+X)+3 fold to (3+X)+3).
  void SimplifyChildren() override;
  int Kind() const override { return 3; }
  bool HasOnlyConstantChildren() const override {
    for (const auto& c : operands_)
      if (c->Kind() != 0) return false;
    return true;
  }

 private:
  MathParser* parser_;
  std::vector<ParserNodePtr> operands_;
  std::vector<ParserFunction> operators_;
};

// ---------------------------------------------------------------------------
// The parser. Lazy: SetExpression and table changes mark it dirty; the next
// Evaluate compiles once, later evaluations walk the same tree.

template <>
class CMathParser<char, double> {
 public:
  // Longest function or variable name.
  static constexpr int kMaxNameLength = 255;
  // Deepest nesting of brackets, prefix operators and calls that the compile
  // accepts; a run of operators of one priority counts as one level.
  static constexpr int kMaxCompileDepth = 400;

  // With the 31 built-in functions and the variables X = 0, Y = 0,
  // PI = 3.14159265358979.
  CMathParser();
  virtual ~CMathParser();
  CMathParser(const CMathParser&) = delete;
  CMathParser& operator=(const CMathParser&) = delete;

  virtual void InitVariables();
  virtual void InitFunctions();

  // Registers a function under the upper-case name. Throws for an invalid
  // name or one already registered ("Function Sin already exists.").
  void AddFunction(std::string name, int argumentCount, ParserFunction callback);
  // Creates the variable or overwrites its value; never marks the parser dirty
  // (compiled trees read variables through their addresses).
  void SetVariable(std::string name, double value);
  void ClearVariables();
  void ClearFunctions();
  bool FunctionExists(const std::string& upperName) const;
  // Address of a variable's value, or null; valid until ClearVariables.
  const double* VariableAddress(const std::string& upperName) const;
  // The callback of a registered function, or null.
  ParserFunction FunctionCallback(const std::string& upperName) const;

  static std::string UpperName(std::string name);
  static void CheckName(const std::string& upperName, const std::string& name);

  void SetExpression(std::string text);
  const std::string& GetExpression() const { return expression_; }
  // Null clears the callback and marks the parser for a new compile.
  void SetUnknownVariableCallback(UnknownVariableFunction callback);
  UnknownVariableFunction GetUnknownVariableCallback() const { return unknownCallback_; }

  // Compiles when dirty, then evaluates. Throws CParserException<char>.
  double Evaluate();

  // Constant folding at compile time; off after construction.
  void SetOptimise(bool on) {
    optimise_ = on;
    dirty_ = true;
  }
  void SetQueryName(std::string name) { queryName_ = std::move(name); }
  const std::string& QueryName() const { return queryName_; }
  // The compiled tree (null when there is none), for inspection.
  const ParserNode* Root() const { return root_.get(); }

  // Free slot for the owner: the callbacks of a binding find their context here.
  void SetOwnerData(void* data) { ownerData_ = data; }
  void* OwnerData() const { return ownerData_; }

  static std::string IntToString(int value);

  // Compile side (public so tests can check the pieces of the grammar).
  void Prepare();
  void Compile(std::string text, ParserNodePtr& slot);
  static std::string Trim(const std::string& text);
  static bool StripBrackets(std::string& text);
  static int FindBracketMismatch(const std::string& text);
  static bool IsValidName(const std::string& text);
  static int FindSplitOperator(const std::string& text);
  bool CompileOneParamFunction(const std::string& text, std::string& argument,
                               ParserFunction& callback, int splitPosition);
  bool CompileTwoParamFunction(const std::string& text, std::string& left, std::string& right,
                               ParserFunction& callback, int splitPosition);
  bool CompileNParamFunction(const std::string& text, std::vector<std::string>& arguments,
                             ParserFunction& callback);
  static void Simplify(ParserNodePtr& slot);

 private:
  // Reads "NAME  (" at the start of text; the entry and the position of "("
  // or null when the text is no call of a registered function.
  const FunctionEntry<ParserFunction>* ReadCallHead(const std::string& text, size_t& open);
  // The run of binary operators of one priority that `work` splits at, as
  // one chain node; false when the text is no such run of two or more.
  bool CompileChain(const std::string& work, const std::vector<int>& splits, ParserNodePtr& slot);

  std::string nameBuffer_;
  std::string expression_;
  bool dirty_ = true;
  bool optimise_ = false;
  ParserNodePtr root_;
  std::map<std::string, std::unique_ptr<double>> variables_;
  std::map<std::string, FunctionEntry<ParserFunction>> functions_;
  UnknownVariableFunction unknownCallback_ = nullptr;
  std::string queryName_;
  void* ownerData_ = nullptr;
  int depth_ = 0;
};

// The operators and built-in functions, callable directly (tests, owners that
// register them under other names).
namespace parser_functions {
double OpPlus(MathParser*, const double* const, const int);
double OpNegate(MathParser*, const double* const, const int);
double OpNot(MathParser*, const double* const, const int);
double OpAdd(MathParser*, const double* const, const int);
double OpSubtract(MathParser*, const double* const, const int);
double OpMultiply(MathParser*, const double* const, const int);
double OpDivide(MathParser*, const double* const, const int);
double OpModulo(MathParser*, const double* const, const int);
double OpPower(MathParser*, const double* const, const int);
double OpAnd(MathParser*, const double* const, const int);
double OpOr(MathParser*, const double* const, const int);
double OpEqual(MathParser*, const double* const, const int);
double OpNotEqual(MathParser*, const double* const, const int);
double OpLess(MathParser*, const double* const, const int);
double OpGreater(MathParser*, const double* const, const int);
double OpLessEqual(MathParser*, const double* const, const int);
double OpGreaterEqual(MathParser*, const double* const, const int);
}  // namespace parser_functions

// Converts a double to a 32-bit int the way the parser's integer functions do
// (truncating toward zero); throws ParserIntegerFault with
// "<what>: value out of integer range" for a value that does not fit (NaN,
// infinities, the vacant value).
int ParserToInt32(double value, const char* what);
