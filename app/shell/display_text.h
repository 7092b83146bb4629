#pragma once

#include <QString>
#include <string_view>

namespace vazere {

// Bytes from outside the program (paths, names) made readable as plain text for a label: invalid
// UTF-8 shows as U+FFFD, a line feed and a tab as "\n" and "\t", every other control character
// (C0, DEL, C1) as "\xNN". The text is for the screen only; it never leads back to a file.
QString display_text(std::string_view bytes);

} // namespace vazere
