// The terminal on Windows: a console speaks UTF-16; pipes and files carry
// bytes, taken and given as they are.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/Terminal.h"
#include "platform/Terminal_sys.h"
#include "platform/Win32_win.h"
#include "platform/Wide_win.h"

#include <shellapi.h>  // after windows.h, which it needs

namespace platform {
namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// The console's mode before the echo went off, for a Ctrl-C at the prompt.
DWORD savedMode = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  SetConsoleMode(Input(), savedMode);
  return FALSE;  // and end as a Ctrl-C ends
}

// One line typed at the console, without its line end.
bool ReadConsoleLine(std::string& line) {
  std::wstring typed;
  for (;;) {
    wchar_t c = 0;
    DWORD got = 0;
    if (!ReadConsoleW(Input(), &c, 1, &got, nullptr) || got == 0) break;
    if (c == L'\n') {
      line = Narrow(typed);
      return true;
    }
    if (c != L'\r') typed += c;
  }
  line = Narrow(typed);
  return !typed.empty();
}

}  // namespace

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool StdinIsTerminal() { return IsConsole(Input()); }
bool StdoutIsTerminal() { return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool ReadHiddenLine(const std::string& prompt, std::string& line) {
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  if (!IsConsole(Input())) return ReadStdinLine(line);
  GetConsoleMode(Input(), &savedMode);
  SetConsoleCtrlHandler(RestoreEcho, TRUE);
  SetConsoleMode(Input(), savedMode & ~DWORD{ENABLE_ECHO_INPUT});
  const bool ok = ReadConsoleLine(line);
  SetConsoleMode(Input(), savedMode);
  SetConsoleCtrlHandler(RestoreEcho, FALSE);
  std::fputs("\n", stderr);
  return ok;
}

bool ReadStdinLine(std::string& line) {
  if (IsConsole(Input())) return ReadConsoleLine(line);
  line.clear();
  int c = 0;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  // A line of a Windows text file ends in "\r\n".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}

namespace terminal {

bool ReadTypedText(std::string& bytes) {
  if (!IsConsole(Input())) return false;
  // Typed text, to Ctrl-Z: lines as the console gives them, in UTF-8.
  std::string line;
  while (ReadConsoleLine(line)) {
    if (line == "\x1a") break;
    bytes += line + "\r\n";
  }
  return true;
}

}  // namespace terminal

}  // namespace platform
