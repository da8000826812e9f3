#pragma once
// The reader's questions and boxes through the program's Prompter: the loop
// question as a Yes/No warning, alarms and header errors as OK boxes, all
// with the caption the caller gives (the frame's message caption).

#include <string>

#include "interp/ReaderPrompts.h"
#include "platform/Prompter.h"

namespace interp {

class PrompterPrompts : public ReaderPrompts {
 public:
  // With no prompter given, the program's current one is asked each time.
  explicit PrompterPrompts(std::string caption, platform::Prompter* prompter = nullptr)
      : caption_(std::move(caption)), prompter_(prompter) {}

  bool AskContinue(const std::string& question) override {
    return Use().ask(caption_, question, platform::Buttons::YesNo, platform::Icon::Warning) ==
           platform::Answer::Yes;
  }
  void ShowMessage(const std::string& text) override { Use().error(caption_, text); }

 private:
  platform::Prompter& Use() const { return prompter_ ? *prompter_ : platform::prompter(); }
  std::string caption_;
  platform::Prompter* prompter_;
};

}  // namespace interp
