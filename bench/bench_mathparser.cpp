// Compiles and evaluates macro-style expressions with the expression parser and
// prints compiles per second and evaluations per second of a compiled tree.
#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ncwords/MacroVariableBinding.h"
#include "ncwords/MathParser.h"

namespace {

class Vars : public MacroVariableSource {
 public:
  // All variables start at 1.5, so divisors such as V6 and V12 are not zero. The vector is never
  // resized, so the pointer handed out stays valid.
  Vars() : v(kMacroVariableCount, 1.5) {}
  const double* ActiveMacroVariables() const override { return v.data(); }
  std::vector<double> v;
};

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, "usage: bench_mathparser   (no arguments)")) return 0;
  const std::vector<std::string> expressions = {
      "(V1*COS(30)+V2)/2",
      "SQRT(SQR(V3-V4)+SQR(V5-V6))",
      "IF(V1<V2,MAX(V3,V4,V5),MIN(V6,V7))",
      "ROUND(V10*1000)/1000+ATAN(V11/V12)",
      "(V1>=0)&(V2<>V3)|!(V4=V5)",
      "V1*V2+V3*V4-V5/V6+V7^2-MOD(V8,3)+ABS(V9)",  // about 20 nodes
  };
  Vars vars;
  MathParser parser;
  BindMacroVariables(parser, &vars);
  // Volatile, so the compiler must keep each addition and with it the evaluations being timed.
  volatile double sink = 0;

  const int compiles = 20000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < compiles; ++i) {
    // Six texts take turns, so no two passes in a row set the same one.
    parser.SetExpression(expressions[i % expressions.size()]);
    sink = sink + parser.Evaluate();
  }
  const double tc = Seconds(t0);
  std::printf("compile+evaluate: %.0f per second (%.2f us each)\n", compiles / tc, tc / compiles * 1e6);

  for (const std::string& e : expressions) {
    parser.SetExpression(e);
    // Work that the first evaluation after a new expression may do falls before the clock starts.
    parser.Evaluate();
    const int evals = 2000000;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < evals; ++i) {
      // The input changes on each pass; this store is part of the measured time.
      vars.v[1] = i;
      sink = sink + parser.Evaluate();
    }
    const double te = Seconds(t0);
    // For example, 0.2 s for 2,000,000 evaluations prints 10,000,000 per second and 100.0 ns each.
    std::printf("evaluate %-45s %.0f per second (%.1f ns each)\n", e.c_str(), evals / te, te / evals * 1e9);
  }
  return sink == 42 ? 1 : 0;
}
