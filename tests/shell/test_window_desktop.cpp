// What the window hands to the desktop: the help text, the export folder and
// the program folder; and the help text the build puts beside the program.
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Desktop_Shell.h"
#include "window_fixture.h"

TEST_F(WindowTest, HelpExportFolderAndProgramFolderGoToTheDesktop) {
  std::vector<std::string> opened;
  set_desktop_opener([&opened](const std::string& item, const std::string&) { opened.push_back(item); });
  form->Help_Button->click();
  form->OpenExportFolder_Button->click();
  press(Qt::Key_O, Qt::ControlModifier);
  const std::vector<std::string> expected = {folder + "Dungeon_Generator.txt", folder + "Dungeon_Maps/",
                                             folder};
  EXPECT_EQ(opened, expected);
}

// The user's guide sits in the program folder and names every key and button.
TEST(HelpText, InstalledBesideTheProgramAndNamesEveryCommand) {
  std::ifstream file(std::string(PROGRAM_FOLDER) + "/Dungeon_Generator.txt");
  ASSERT_TRUE(file) << "the build did not install Dungeon_Generator.txt";
  std::stringstream text;
  text << file.rdbuf();
  const std::string guide = text.str();
  for (const char* word : {"F5", "F8", "F9", "F12", "Esc", "Ctrl+S", "Ctrl+O", "Ctrl+Q", "Alt+Enter", "F1",
                           "F2", "Generate dungeon", "Mass", "Start step-mode", "Step", "Finalize step-mode",
                           "Export map as PNG", "Open export folder", "Help", "Use custom settings", "Save as",
                           "Reset", "Dungeon_Maps", "Dungeon_Settings", "dungeon-cli", "Ctrl+G",
                           "Generate from seed", "Also write VTT file", "VTT secret doors", "Furniture"})
    EXPECT_NE(guide.find(word), std::string::npos) << word;
}
