// SPDX-License-Identifier: GPL-3.0-or-later
// The window's logic tests run as the game does: under an application object that holds the
// Russian language, from which the texts with a number take their forms.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "language.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QCoreApplication app(argc, argv);
  if (!zufta::window::InstallLanguage(zufta::window::Language::Russian)) {
    return 1;
  }
  return RUN_ALL_TESTS();
}
