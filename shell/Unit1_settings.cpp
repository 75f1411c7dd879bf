// The choices and the window's size and position kept between runs, with
// QSettings in the user's configuration folder ($XDG_CONFIG_HOME/Kavrel/).
// A damaged or missing file gives the defaults.
#include <QSettings>

#include "Remembered_Settings.h"
#include "Unit1.h"

namespace {
const char* const organisation = "Kavrel";
const char* const application = "Dungeon_Generator";
}  // namespace

void TForm1::load_remembered() {
  QSettings file(QSettings::IniFormat, QSettings::UserScope, organisation, application);
  RememberedValues values;
  file.beginGroup("choices");
  for (const QString& key : file.childKeys()) values[key.toStdString()] = file.value(key).toString().toStdString();
  file.endGroup();
  restore_remembered(state, values);
  // restoreGeometry refuses what it cannot read; the window then stays centred.
  restoreGeometry(file.value("window/geometry").toByteArray());
}

void TForm1::save_remembered() const {
  QSettings file(QSettings::IniFormat, QSettings::UserScope, organisation, application);
  file.beginGroup("choices");
  for (const auto& [key, value] : remembered_values(state))
    file.setValue(QString::fromStdString(key), QString::fromStdString(value));
  file.endGroup();
  file.setValue("window/geometry", saveGeometry());
}
