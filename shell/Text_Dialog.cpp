/*
 * Asks the user for one line of text in a modal input dialog that checks the answer before it
 * closes. When OK is pressed, the question's refusal callback gets the text; a non-empty message
 * is shown under the prompt and the dialog stays open, while an empty one lets it close. ask_text
 * returns the text as it stood when accepted, or nothing.
 */
#include "Text_Dialog.h"

#include <QInputDialog>

namespace {

// OK with a refused answer keeps the dialog open and shows why under the prompt.
class Checked_Input_Dialog : public QInputDialog {
 public:
  Checked_Input_Dialog(QWidget* parent, const TextQuestion& question) : QInputDialog(parent), question_(question) {
    setWindowTitle(QString::fromStdString(question.caption));
    setLabelText(QString::fromStdString(question.prompt));
    setTextValue(QString::fromStdString(question.initial));
  }

  // done ends both OK and Cancel, so intercepting it catches OK and Return alike; Cancel passes
  // through unchecked.
  void done(int result) override {
    if (result == QDialog::Accepted && question_.refusal) {
      const std::string refused = question_.refusal(textValue().toStdString());
      if (!refused.empty()) {
        // Rebuilt from the original prompt each time, so repeated refusals show only the latest
        // message.
        setLabelText(QString::fromStdString(question_.prompt + "\n" + refused));
        return;
      }
    }
    QInputDialog::done(result);
  }

 private:
  // A reference, so the question must outlive the dialog; ask_text keeps the dialog inside the
  // caller's question lifetime.
  const TextQuestion& question_;
};

}  // namespace

std::optional<std::string> ask_text(QWidget* parent, const TextQuestion& question) {
  Checked_Input_Dialog dialog(parent, question);
  // exec runs its own event loop and returns only once done has passed a result on.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}
