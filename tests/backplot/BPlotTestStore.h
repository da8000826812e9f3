#pragma once
// Helpers of the backplotter's GUI tests. A settings store of its own for each test: a registry file
// in a fresh folder named after the test, removed again at the end; no
// language file loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backplot/BackplotSettings.h"
#include "backplot/BuildPlot.h"
#include "interp/TextLineSource.h"
#include "platform/LangText.h"
#include "platform/Registry.h"

namespace backplot::test {

struct TestStore {
  std::filesystem::path dir;
  std::unique_ptr<platform::Registry> reg;
  BackplotStore store;

  explicit TestStore(const std::string& prefix) {
    dir = std::filesystem::temp_directory_path() /
          (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    reg = std::make_unique<platform::Registry>((dir / "registry").string());
    store.registry = reg.get();
    store.keyPath = "\\Software\\tessik10\\Backplot";
    LoadLangTable("/nonexistent.lan");
  }
  ~TestStore() {
    LoadLangTable("/nonexistent.lan");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A document source that plots `text` as a program of the given type.
inline auto ProgramSource(std::string text, int docType = 0) {
  return [text = std::move(text), docType](PlotDocument& d, interp::TextLineSource& lines) {
    lines.SetText(std::string_view(text));
    d.docType = docType;
    return true;
  };
}

}  // namespace backplot::test
