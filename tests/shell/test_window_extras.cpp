// The window's extras: the " Extras " group in the free column space, the
// VTT scene beside each export, the furniture option, the label naming the
// seed of the map on show, and "Generate from seed..." on Ctrl+G.
#include <QTest>
#include <filesystem>

#include "GAME_Level.h"
#include "Map_View.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

TEST_F(WindowTest, ExtrasGroupSitsBetweenTheTabletopOptionsAndTheGenerationFrame) {
  EXPECT_EQ(form->Extras_GroupBox->geometry(), QRect(312, 362, 169, 93));
  EXPECT_EQ(form->Extras_GroupBox->title(), " Extras ");
  EXPECT_GE(form->Extras_GroupBox->geometry().top(), form->TabletopOptions_GroupBox->geometry().bottom());
  EXPECT_LT(form->Extras_GroupBox->geometry().bottom(), form->Bevel1->geometry().top());
  const struct {
    QCheckBox* box;
    const char* caption;
  } boxes[] = {{form->WriteVtt_CheckBox, "Also write VTT file"},
               {form->VttSecretDoors_CheckBox, "VTT secret doors"},
               {form->Furniture_CheckBox, "Furniture"},
               {form->PlayerMap_CheckBox, "Player map"}};
  for (const auto& b : boxes) {
    EXPECT_EQ(b.box->text(), b.caption);
    EXPECT_FALSE(b.box->isChecked()) << b.caption << " is off by default";
    const QRect inside = form->Extras_GroupBox->contentsRect(), box = b.box->geometry();
    EXPECT_TRUE(inside.contains(box)) << b.caption << ": " << box.top() << ".." << box.bottom() << " outside "
                                      << inside.top() << ".." << inside.bottom();
  }
}

TEST_F(WindowTest, VttSceneBesideTheExportAndFurnitureRedraws) {
  press(Qt::Key_F5);
  form->WriteVtt_CheckBox->click();
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(count_files(folder + "Dungeon_Maps", ".png"), 1);
  EXPECT_EQ(count_files(folder + "Dungeon_Maps", ".dd2vtt"), 1);
  for (const auto& entry : fs::directory_iterator(folder + "Dungeon_Maps")) {
    fs::path twin = entry.path();
    twin.replace_extension(entry.path().extension() == ".png" ? ".dd2vtt" : ".png");
    EXPECT_TRUE(fs::exists(twin)) << "the same name for both: " << entry.path();
  }
  form->Furniture_CheckBox->click();
  EXPECT_TRUE(map_options.furniture) << "the picture was drawn again with furniture";
  form->PlayerMap_CheckBox->click();
  EXPECT_TRUE(map_options.player_map) << "the picture was drawn again as the player's map";
}

TEST_F(WindowTest, SeedLabelNamesTheMapAndFollowsTheMapView) {
  EXPECT_EQ(form->Seed_Label->text(), "");
  press(Qt::Key_F5);
  EXPECT_EQ(form->Seed_Label->text(), QString("Seed %1, level %2")
                                          .arg(form->state.map_seed)
                                          .arg(int(current_level.level_index)));
  for (const int grow : {0, 128}) {
    form->resize(TForm1::design_width + grow, TForm1::design_height + grow);
    const QRect view = form->PaintBox1->geometry(), label = form->Seed_Label->geometry();
    EXPECT_GT(label.top(), view.bottom()) << grow;
    EXPECT_LE(label.bottom(), form->height()) << grow;
    EXPECT_EQ(label.left(), view.left()) << grow;
    EXPECT_EQ(label.width(), view.width()) << grow;
  }
  press(Qt::Key_F8);
  EXPECT_EQ(form->Seed_Label->text(), "") << "a stepped map is not the map of a seed";
}

TEST_F(WindowTest, CtrlGMakesTheMapOfATypedSeedAndCancelChangesNothing) {
  Asked asked;
  answer_dialog(asked, "4711");
  press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(asked.caption, "Generate from seed");
  EXPECT_EQ(asked.prompt, "Seed:");
  ASSERT_TRUE(map_shown());
  EXPECT_EQ(form->state.map_seed, 4711u);
  const QString label = form->Seed_Label->text();
  EXPECT_TRUE(label.startsWith("Seed 4711, level ")) << label.toStdString();

  answer_dialog(asked, QString());
  press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(asked.initial, "4711") << "the dialog offers the seed on show";
  EXPECT_EQ(form->Seed_Label->text(), label);
}
