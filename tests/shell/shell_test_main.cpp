// The widget tests run on Qt's offscreen platform inside the window's own
// application object, so its error handling is the one under test.
#include <gtest/gtest.h>

#include "Kavrel_Application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  Kavrel_Application application(argc, argv);
  return RUN_ALL_TESTS();
}
