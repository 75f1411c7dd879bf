// The choices and the window's size and position are remembered between
// runs; a damaged or missing settings file gives the defaults.
#include <QTest>
#include <filesystem>
#include <fstream>

#include "window_fixture.h"

namespace fs = std::filesystem;

TEST_F(WindowTest, ChoicesAndWindowGeometryAreRememberedBetweenRuns) {
  form->Style_RadioGroup->item(0)->click();
  form->Grid_CheckBox->click();
  form->TabletopNoise_CheckBox->click();
  form->WriteVtt_CheckBox->click();
  form->VttSecretDoors_CheckBox->click();
  form->WriteKey_CheckBox->click();
  form->Furniture_CheckBox->click();
  form->ExportSize_RadioGroup->item(4)->click();
  form->Number_UpDown->step(+1);
  form->Number_UpDown->step(+1);
  form->resize(TForm1::design_width + 128, TForm1::design_height + 128);
  restart_form();
  EXPECT_TRUE(fs::exists(remembered_file()));

  EXPECT_EQ(form->Style_RadioGroup->item_index(), 0);
  EXPECT_FALSE(form->Grid_CheckBox->isChecked());
  EXPECT_TRUE(form->AreaNumbers_CheckBox->isChecked());
  EXPECT_TRUE(form->TabletopNoise_CheckBox->isChecked());
  EXPECT_TRUE(form->WriteVtt_CheckBox->isChecked());
  EXPECT_TRUE(form->VttSecretDoors_CheckBox->isChecked());
  EXPECT_TRUE(form->VttSecretDoors_CheckBox->isEnabled());
  EXPECT_TRUE(form->WriteKey_CheckBox->isChecked());
  EXPECT_TRUE(form->Furniture_CheckBox->isChecked());
  EXPECT_EQ(form->ExportSize_RadioGroup->item_index(), 4);
  EXPECT_EQ(form->Number_UpDown->position(), 30);
  EXPECT_EQ(form->Number_Edit->text(), "30");
  EXPECT_EQ(form->size(), QSize(TForm1::design_width + 128, TForm1::design_height + 128));
  EXPECT_EQ(form->PaintBox1->width(), 768);
  press(Qt::Key_F5);
  EXPECT_EQ(map_options.style, style_kavrel) << "the map is drawn with the remembered choices";
}

TEST_F(WindowTest, GarbageSettingsFileGivesTheDefaults) {
  const WindowState defaults;
  // std::string literals keep the bytes after an embedded NUL.
  using namespace std::string_literals;
  const std::string garbage[] = {
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[[[[=\n"s,
      "[choices]\nstyle=Plaid\ngrid=maybe\nexport_size=17\nmass_count=-30\n[window]\ngeometry=@ByteArray(xyz)\n"s,
      "[choices\nstyle\n=\n\n[[window]]]\ngeometry=@ByteArray(\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0)\n"s};
  for (const std::string& text : garbage) {
    form->close();
    fs::create_directories(fs::path(remembered_file()).parent_path());
    std::ofstream(remembered_file(), std::ios::binary) << text;
    restart_form();
    EXPECT_EQ(form->Style_RadioGroup->item_index(), defaults.options.style);
    EXPECT_TRUE(form->Grid_CheckBox->isChecked());
    EXPECT_EQ(form->ExportSize_RadioGroup->item_index(), defaults.export_size_index);
    EXPECT_EQ(form->Number_UpDown->position(), 10);
    EXPECT_EQ(form->size(), QSize(TForm1::design_width, TForm1::design_height));
  }
}
