// The window suites' entry: one QApplication for all of them, the settings
// object pointing at the source tree's data, and dialog hooks that fail the
// running test instead of opening a dialog nobody would answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "app/platform.h"
#include "core/appsettings.h"
#include "tests/app/test_scope.h"

namespace {

std::unique_ptr<QObject>& CurrentTestScope() {
  static std::unique_ptr<QObject> Scope;
  return Scope;
}

void FailOnDialogs() {
  TDialogHooks& Hooks = DialogHooks();
  Hooks.Message = [](const QString& Text) {
    ADD_FAILURE() << "unexpected message box: " << Text.toStdString();
  };
  Hooks.ErrorDialog = [](const QString& Text) {
    ADD_FAILURE() << "unexpected error dialog: " << Text.toStdString();
    return true;
  };
  Hooks.OpenFileName = [](const TFileDialogOptions&) {
    ADD_FAILURE() << "unexpected open dialog";
    return QString();
  };
  Hooks.SaveFileName = [](const TFileDialogOptions&) {
    ADD_FAILURE() << "unexpected save dialog";
    return QString();
  };
  Hooks.ImportFormat = [](QDialog&) { ADD_FAILURE() << "unexpected import-format dialog"; };
}

class DialogGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { FailOnDialogs(); }
  void OnTestEnd(const ::testing::TestInfo&) override { CurrentTestScope().reset(); }
};

}  // namespace

QObject& TestScope() {
  if (!CurrentTestScope()) CurrentTestScope() = std::make_unique<QObject>();
  return *CurrentTestScope();
}

int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest does it before running them) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // As the program starts: Qt and the OpenGL driver write no file of their own.
  KeepCachesAndSettingsOffTheDisk();
  QApplication Application(argc, argv);
  // ResourcesPath becomes the source tree, which holds geoids/ and resources/.
  InitializeAppSettings(ONDAVIS_DATA_DIR "gui_tests");
  FailOnDialogs();
  ::testing::UnitTest::GetInstance()->listeners().Append(new DialogGuard);
  const int Result = RUN_ALL_TESTS();
  FinalizeAppSettings();
  return Result;
}
