// The keyboard commands of the main window, pressed on the focused control.
#include <QTest>
#include <filesystem>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Map.h"
#include "Map_View.h"
#include "window_fixture.h"

TEST_F(WindowTest, F5GeneratesOnlyWhileTheButtonIsEnabled) {
  form->GenerateDungeon_Button->setEnabled(false);
  press(Qt::Key_F5);
  EXPECT_EQ(map_size, 0);
  form->GenerateDungeon_Button->setEnabled(true);
  press(Qt::Key_F5, Qt::ShiftModifier);  // function keys act whatever is held
  EXPECT_TRUE(map_shown());
  EXPECT_TRUE(form->GenerateDungeon_Button->isEnabled());
  EXPECT_FALSE(form->Step_Button->isEnabled());
}

TEST_F(WindowTest, EnterOnAControlWithoutAUseForItClicksTheDefaultButton) {
  form->Grid_CheckBox->setFocus();
  press(Qt::Key_Return);
  EXPECT_TRUE(map_shown());
  EXPECT_TRUE(form->Grid_CheckBox->isChecked());
}

TEST_F(WindowTest, StepModeKeys) {
  press(Qt::Key_F9);  // Step is disabled before step mode: nothing happens
  press(Qt::Key_F12);
  EXPECT_EQ(map_size, 0);

  // A fixed seed: the dungeon of two steps that F12 finishes must have room
  // for every portal of its level, which about one seed in eighty lacks.
  rand_seed = 1;
  press(Qt::Key_F8);
  EXPECT_TRUE(step_mode_active);
  EXPECT_TRUE(form->Step_Button->isEnabled());
  EXPECT_TRUE(form->Step_Button->hasFocus());
  EXPECT_TRUE(form->FinalizeStep_Button->isEnabled());
  const int first_step = dungeon.dig_step;

  press(Qt::Key_F9);
  EXPECT_EQ(dungeon.dig_step, first_step + 1);

  press(Qt::Key_F12);
  EXPECT_FALSE(step_mode_active);
  EXPECT_FALSE(form->Step_Button->isEnabled());
  EXPECT_FALSE(form->FinalizeStep_Button->isEnabled());
  EXPECT_TRUE(map_shown());
}

TEST_F(WindowTest, F8IsIgnoredWhileStartStepIsDisabled) {
  form->StartStep_Button->setEnabled(false);
  press(Qt::Key_F8);
  EXPECT_FALSE(step_mode_active);
  EXPECT_EQ(map_size, 0);
}

// Esc is seen between two maps: pressed while map 3 of 10 is being built, the
// run ends after that map with three pictures exported.
TEST_F(WindowTest, EscCancelsAMassRunAfterTheMapBeingBuilt) {
  const auto process_messages = form->state.hooks.process_messages;
  form->state.hooks.process_messages = [this, process_messages] {
    process_messages();
    // Queued now, the key arrives with the messages after the next map.
    if (form->state.generate_tag == 2)
      QCoreApplication::postEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  form->MassGenerate_Button->click();
  EXPECT_EQ(count_files(folder + "Dungeon_Maps", ".png"), 3);
  EXPECT_EQ(form->state.status, "CANCELLED!");
  EXPECT_EQ(form->state.mass_tag, 0);
  EXPECT_EQ(form->state.generate_tag, 0);
  EXPECT_TRUE(form->MassGenerate_Button->isEnabled());
  EXPECT_TRUE(form->GenerateDungeon_Button->isEnabled());
}

// Closing the window between two maps of a mass run cancels the run; the
// engine is shut down only once the run has ended.
TEST_F(WindowTest, ClosingDuringAMassRunEndsTheRunFirst) {
  const auto process_messages = form->state.hooks.process_messages;
  form->state.hooks.process_messages = [this, process_messages] {
    process_messages();
    if (form->state.generate_tag == 2) {
      form->close();
      EXPECT_TRUE(form->isVisible());
      EXPECT_FALSE(std::filesystem::exists(folder + "Data/Kavrel.kst"));
    }
  };
  form->MassGenerate_Button->click();
  EXPECT_EQ(count_files(folder + "Dungeon_Maps", ".png"), 2);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(folder + "Data/Kavrel.kst"));
}

TEST_F(WindowTest, EscOutsideAMassRunIsLeftToTheControl) {
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
}

TEST_F(WindowTest, CtrlSExportsTheMapAndNothingBeforeIt) {
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(std::filesystem::exists(folder + "Dungeon_Maps"));
  press(Qt::Key_F5);
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl counts whatever else is held
  EXPECT_EQ(count_files(folder + "Dungeon_Maps", ".png"), 1);
}

TEST_F(WindowTest, AltEnterMaximisesAndRestores) {
  press(Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(map_size, 0);  // not taken for the default button
  press(Qt::Key_Return, Qt::AltModifier);
  EXPECT_FALSE(form->isMaximized());
}

// F1 and F2 on a monitor of a given size: the window shrinks or grows by 128
// pixels each way (never below its design size) and is centred; F2 without
// room to grow does nothing, not even centring.
TEST_F(WindowTest, F1AndF2ResizeAndCentreOnTheMonitor) {
  const int w = TForm1::design_width, h = TForm1::design_height;
  struct Case {
    const char* what;
    QSize start;
    QRect monitor;
    int key;
    QRect result;
  } cases[] = {
      {"F1 shrinks", {w + 256, h + 256}, {0, 0, 1920, 1080}, Qt::Key_F1,
       {(1920 - w - 128) / 2, (1080 - h - 128) / 2, w + 128, h + 128}},
      {"F1 at the minimum only centres", {w, h}, {100, 50, 1600, 1000}, Qt::Key_F1,
       {100 + (1600 - w) / 2, 50 + (1000 - h) / 2, w, h}},
      {"F2 grows", {w, h}, {0, 0, 1920, 1080}, Qt::Key_F2,
       {(1920 - w - 128) / 2, (1080 - h - 128) / 2, w + 128, h + 128}},
      {"F2 without room", {w, h}, {0, 0, w + 127, h + 500}, Qt::Key_F2, {7, 9, w, h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->setGeometry(7, 9, c.start.width(), c.start.height());
    form->monitor_rect = [&c] { return c.monitor; };
    press(c.key);
    EXPECT_EQ(form->geometry(), c.result);
  }
}

// The map view keeps a side that is a multiple of 128.
TEST_F(WindowTest, ResizeRuleSizesTheMapView) {
  const struct {
    int grow;
    int side;
  } cases[] = {{0, 640}, {100, 640}, {128, 768}};
  for (const auto& c : cases) {
    form->resize(TForm1::design_width + c.grow, TForm1::design_height + c.grow);
    EXPECT_EQ(form->PaintBox1->size(), QSize(c.side, c.side)) << c.grow;
    EXPECT_EQ(display_picture.width(), c.side) << c.grow;
  }
}

TEST_F(WindowTest, CtrlQClosesTheWindow) {
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(folder + "Data/Kavrel.kst"));  // the shutdown ran
}
