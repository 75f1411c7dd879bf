// The window's extras: the " Extras " group in the free column space, the
// The window's extras: the " Extras " group in the free column space, the
// VTT scene and the key beside each export, the furniture option, the label
// naming the seed of the map on show, "Generate from seed..." on Ctrl+G and
// "Generate dungeon book..." on Ctrl+D.
#include <QInputDialog>
#include <QTest>
#include <filesystem>

#include "Desktop_Shell.h"
#include "GAME_Level.h"
#include "GAME_Dice.h"
#include "Map_View.h"
#include "Seed_Commands.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

TEST_F(WindowTest, ExtrasGroupSitsBetweenTheTabletopOptionsAndTheGenerationFrame) {
  EXPECT_EQ(form->Extras_GroupBox->geometry(), QRect(312, 362, 169, 93));
  EXPECT_EQ(form->Extras_GroupBox->title(), " Extras ");
  // The Tabletop group ends at 232 + 129 - 1 = 360 and the Extras group starts at 362, so they do
  // not overlap.
  EXPECT_GE(form->Extras_GroupBox->geometry().top(), form->TabletopOptions_GroupBox->geometry().bottom());
  // The Extras group ends at 362 + 93 - 1 = 454, below Bevel1's top at 456.
  EXPECT_LT(form->Extras_GroupBox->geometry().bottom(), form->Bevel1->geometry().top());
  const struct {
    QCheckBox* box;
    const char* caption;
  } boxes[] = {{form->WriteVtt_CheckBox, "Also write VTT file"},
               {form->VttSecretDoors_CheckBox, "VTT secret doors"},
               {form->WriteKey_CheckBox, "Also write key"},
               {form->Furniture_CheckBox, "Furniture"},
               {form->PlayerMap_CheckBox, "Player map"}};
  for (const auto& b : boxes) {
    EXPECT_EQ(b.box->text(), b.caption);
    EXPECT_FALSE(b.box->isChecked()) << b.caption << " is off by default";
    // contentsRect is in the group's own coordinates, and the check box's geometry is relative to
    // the group, so both rectangles are in the same frame.
    const QRect inside = form->Extras_GroupBox->contentsRect(), box = b.box->geometry();
    EXPECT_TRUE(inside.contains(box)) << b.caption << ": " << box.top() << ".." << box.bottom() << " outside "
                                      << inside.top() << ".." << inside.bottom();
    // A width at least the size hint means the caption is drawn whole.
    EXPECT_GE(box.width(), b.box->sizeHint().width()) << b.caption << " is cut off";
  }
}

TEST_F(WindowTest, VttSceneAndKeyBesideTheExportAndFurnitureRedraws) {
  // F5 makes a map so that Ctrl+S has something to export.
  press(Qt::Key_F5);
  form->WriteVtt_CheckBox->click();
  form->WriteKey_CheckBox->click();
  press(Qt::Key_S, Qt::ControlModifier);
  // The export folder ends up with exactly one PNG, one scene file and one key.
  for (const char* extension : {".png", ".dd2vtt", ".html"})
    EXPECT_EQ(count_files(folder + "Dungeon_Maps", extension), 1) << extension;
  // Swapping each file's extension for .png must name an existing file, so all three share one
  // base name.
  for (const auto& entry : fs::directory_iterator(folder + "Dungeon_Maps")) {
    fs::path twin = entry.path();
    twin.replace_extension(".png");
    EXPECT_TRUE(fs::exists(twin)) << "the same name for all: " << entry.path();
  }
  form->Furniture_CheckBox->click();
  // map_options records the options of the last redraw.
  EXPECT_TRUE(map_options.furniture) << "the picture was drawn again with furniture";
  form->PlayerMap_CheckBox->click();
  EXPECT_TRUE(map_options.player_map) << "the picture was drawn again as the player's map";
}

TEST_F(WindowTest, SeedLabelNamesTheMapAndFollowsTheMapView) {
  // The label is empty until a map exists.
  EXPECT_EQ(form->Seed_Label->text(), "");
  press(Qt::Key_F5);
  EXPECT_EQ(form->Seed_Label->text(), QString("Seed %1, level %2")
                                          .arg(form->state.map_seed)
                                          .arg(int(current_level.level_index)));
  // At design size and 128 pixels larger, the label stays below the view, inside the window, and
  // matches the view's left edge and width.
  for (const int grow : {0, 128}) {
    form->resize(TForm1::design_width + grow, TForm1::design_height + grow);
    const QRect view = form->PaintBox1->geometry(), label = form->Seed_Label->geometry();
    EXPECT_GT(label.top(), view.bottom()) << grow;
    EXPECT_LE(label.bottom(), form->height()) << grow;
    EXPECT_EQ(label.left(), view.left()) << grow;
    EXPECT_EQ(label.width(), view.width()) << grow;
  }
  press(Qt::Key_F8);
  // F8 starts step mode with one area and F9 adds a step.
  EXPECT_EQ(form->Seed_Label->text(), "Step 1, 1 area") << "a stepped map counts its steps and areas";
  press(Qt::Key_F9);
  EXPECT_TRUE(form->Seed_Label->text().startsWith("Step 2, ")) << form->Seed_Label->text().toStdString();
}

TEST_F(WindowTest, CtrlGMakesTheMapOfATypedSeedAndCancelOrEscChangesNothing) {
  Asked asked;
  // answer_dialog makes the next input dialog answer "4711".
  answer_dialog(asked, "4711");
  press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(asked.caption, "Generate from seed");
  EXPECT_EQ(asked.prompt, "Seed:");
  ASSERT_TRUE(map_shown());
  EXPECT_EQ(form->state.map_seed, 4711u);
  const QString label = form->Seed_Label->text();
  EXPECT_TRUE(label.startsWith("Seed 4711, level ")) << label.toStdString();

  // Cancel and Esc, with custom settings on (where the same seed would make another map).
  form->UseCustomSettings_CheckBox->click();
  for (const bool esc : {false, true}) {
    // An unchanged rand_seed shows that no map was made.
    const uint32_t seed_before = rand_seed;
    when_dialog_opens([&asked, esc](QWidget* widget) {
      auto* dialog = dynamic_cast<QInputDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      // Records what the dialog offers before it is closed.
      asked.initial = dialog->textValue();
      if (esc)
        QTest::keyClick(dialog, Qt::Key_Escape);
      else
        dialog->reject();
    });
    press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(asked.initial, "4711") << "the dialog offers the seed on show";
    EXPECT_EQ(form->Seed_Label->text(), label) << (esc ? "Esc" : "Cancel");
    EXPECT_EQ(rand_seed, seed_before) << "no map was made";
  }

  // Text that is no seed is refused in the dialog, which stays open.
  QString refusal;
  bool still_open = false;
  when_dialog_opens([&](QWidget* widget) {
    auto* dialog = dynamic_cast<QInputDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue("abc");
    // Accepting "abc" is refused: the dialog stays visible, its label changes to the refusal, and
    // reject then closes it.
    dialog->accept();
    still_open = dialog->isVisible();
    refusal = dialog->labelText();
    dialog->reject();
  });
  press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(refusal.contains(seed_refusal_text)) << refusal.toStdString();
  EXPECT_EQ(form->Seed_Label->text(), label);

  // A seed made with custom settings says so.
  answer_dialog(asked, "4711");
  // Custom settings are still on from the click above.
  press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(form->Seed_Label->text().endsWith(", custom settings")) << form->Seed_Label->text().toStdString();
}

TEST_F(WindowTest, CtrlDWritesTheDungeonBookIntoTheChosenFolder) {
  std::string asked_folder;
  form->state.hooks.ask_folder = [&asked_folder](const std::string& caption, const std::string&) {
    asked_folder = caption;
    return std::string();
  };
  press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(asked_folder, "Generate dungeon book");
  EXPECT_FALSE(map_shown()) << "cancelling the folder builds nothing";

  const std::string book = folder + "book";
  form->state.hooks.ask_folder = [&book](const std::string&, const std::string&) { return book; };
  std::vector<std::string> opened;
  // The opener records what it is given instead of opening it, and reports success.
  set_desktop_opener([&opened](const std::string& item, const std::string&) {
    opened.push_back(item);
    return true;
  });
  Asked asked;
  // "11-12" limits the book to levels 11 and 12.
  answer_dialog(asked, "11-12");
  press(Qt::Key_D, Qt::ControlModifier);
  // The dialog offers all levels, 1 to 12.
  EXPECT_EQ(asked.initial, "1-12") << "every level is offered";
  // Files for both chosen levels are written, together with index.html and dungeon.json.
  for (const char* file : {"/index.html", "/dungeon.json", "/level-11.png", "/level-12.json", "/level-12.dd2vtt", "/level-12-player.png"})
    EXPECT_TRUE(fs::exists(book + file)) << file;
  EXPECT_EQ(form->state.status, "DONE!");
  // mass_tag goes back to 0 when the book is done.
  EXPECT_EQ(form->state.mass_tag, 0);
  EXPECT_TRUE(form->GenerateDungeon_Button->isEnabled()) << "the busy set is back";
  // Only index.html is handed to the desktop, once.
  EXPECT_EQ(opened, std::vector<std::string>{book + "/index.html"}) << "the book opens in the browser";
}
