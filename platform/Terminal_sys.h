// The system's part of the terminal.  Private to platform/.
#pragma once

#include <string>

namespace platform::terminal {

// Reads text typed at a console that standard input is, to its end, into
// `bytes`, where the system's console does not go through the C streams.
// Returns false, with nothing read, when standard input is to be read as
// bytes (a file, a pipe, or a terminal that the C streams serve).
bool ReadTypedText(std::string& bytes);

}  // namespace platform::terminal
