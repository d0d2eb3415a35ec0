#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tormix {

// The program's texts on the screen. Its fixed texts are ASCII, file names and system
// messages arrive as UTF-8; a line that is not valid UTF-8 (a script's string of image
// bytes) is read as Latin-1, so every byte shows as one character and none is lost.
QString ToQString(std::string_view text);

// What the user typed, back to the program's text: UTF-8.
std::string ToStdString(const QString& text);

// The program's fixed texts separate lines with "\r"; a box on the screen wants "\n".
QString MessageBoxText(std::string_view text);

}  // namespace tormix
