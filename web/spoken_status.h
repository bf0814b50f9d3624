#pragma once
// What the editor's text layer shows, in English words, for a screen reader: the
// questions and messages of rows 1-6 and the values of the status panel.
#include <string>

#include "text_layer.h"

namespace patedit {

// For example "SAVE?? y or n. X 3, Y 5, style 1, colour 4, cell colour 0, cell style 0.";
// UTF-8. Text the editor's texts do not name is given as it stands.
std::string spokenStatus(const TextLayer& text);

}  // namespace patedit
