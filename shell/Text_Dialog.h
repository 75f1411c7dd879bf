// The modal text input of the window: caption, prompt and initial text, and
// an answer it refuses with a short message while staying open.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "Window_State.h"

// Nothing when the dialog was cancelled (Cancel, Esc, the close box).
std::optional<std::string> ask_text(QWidget* parent, const TextQuestion& question);
