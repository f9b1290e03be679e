#pragma once
// An object that lives as long as the running test. Timers made with it as
// their context or parent end with the test: a poll that waits for a dialog
// which never came cannot answer the next test's dialog, nor reach the
// finished test's variables.
#include <QObject>

QObject& TestScope();
