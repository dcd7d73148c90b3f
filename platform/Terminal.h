// The terminal, for the command-line front end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Makes standard input, output and error carry bytes as they are, on every
// system: no line end is translated (a program's own lines end in "\n",
// message texts keep their "\r\n"), and a Windows console shows UTF-8.
// Called once at the start, before anything is read or written.
void UseBinaryStandardStreams();

// The program's arguments in UTF-8, its name left out.  On Windows they are
// taken from the UTF-16 command line, so that "JOSÉ" arrives whole
// whatever the console's code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// True when standard input is a terminal.
bool StdinIsTerminal();
// True when standard output is a terminal.
bool StdoutIsTerminal();

// Prints `prompt` on standard error and reads one line from the terminal
// without echoing it.  Returns false when no line could be read.
bool ReadHiddenLine(const std::string& prompt, std::string& line);

// Reads one line from standard input, without its line feed.  Returns false
// at the end of the input with nothing read.
bool ReadStdinLine(std::string& line);

// Reads what is left of standard input.  Returns 0 or the failure's code.
int ReadAllStdin(std::string& bytes);

// Writes `bytes` to standard output as they are.
void WriteStdout(std::string_view bytes);

}  // namespace platform
