// Text from outside (QR codes, file names, the system's reasons) made safe to print on a terminal
// or in a log: no control character reaches the output, so a code cannot move the cursor, ring the
// bell or send an escape sequence.
#pragma once

#include <QString>

namespace brindle {

// `text` with tab, line feed and carriage return written as \t, \n and \r, any other C0 control
// and DEL as \xHH, and C1 controls as \u00HH. Backslashes are left as they are.
QString escapeControls(const QString& text);

} // namespace brindle
