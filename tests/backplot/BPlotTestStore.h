#pragma once
// A backplotter settings store of its own for each GUI test: a registry file
// in a fresh folder named after the test, removed again at the end; no
// language file loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backplot/BackplotSettings.h"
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

}  // namespace backplot::test
