#pragma once

#include <QString>
#include <string_view>

namespace tormix {

// A file dialog's filter from the program's own form, "description|patterns|..." with the
// patterns separated by ';', into Qt's "description (patterns);;...": the description
// stays as the user reads it (with QFileDialog::HideNameFilterDetails), the patterns are
// the ones after each "|". "*.*" means every file, also one without a dot, so it becomes "*".
QString QtFileFilter(std::string_view filter);

}  // namespace tormix
