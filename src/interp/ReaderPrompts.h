#pragma once
// The questions and boxes a reader shows while it reads. The program answers
// them through its Prompter (owner: the backplot window when open, else the
// frame; caption: the frame's message caption); tests script them.

#include <string>
#include <vector>

namespace interp {

class ReaderPrompts {
 public:
  virtual ~ReaderPrompts() = default;
  // Yes/No warning; true goes on.
  virtual bool AskContinue(const std::string& question) = 0;
  // One-button error or alarm box.
  virtual void ShowMessage(const std::string& text) = 0;
};

// Answers every question the same way and remembers what was shown.
class FixedPrompts : public ReaderPrompts {
 public:
  explicit FixedPrompts(bool answer) : answer_(answer) {}
  bool AskContinue(const std::string& question) override {
    ++questions;
    lastQuestion = question;
    return answer_;
  }
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  int questions = 0;
  std::string lastQuestion;
  std::vector<std::string> shown;

 private:
  bool answer_;
};

}  // namespace interp
