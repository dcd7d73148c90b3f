// Starts real helper processes, for the tests of what copies of the program
// do to each other through shared files.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "platform/Win32_win.h"
#include "platform/Wide_win.h"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace testing_support {

#ifdef _WIN32

class Subprocess {
 public:
  // Starts `program` with `args`; `extraEnv` entries ("NAME=value") are
  // added to this process's environment.
  Subprocess(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& extraEnv = {}) {
    std::wstring commandLine = Quoted(platform::Wide(program));
    for (const std::string& arg : args) commandLine += L" " + Quoted(platform::Wide(arg));
    // The environment block: the extra entries first (the first of a name
    // wins), then this process's own.
    std::wstring block;
    for (const std::string& entry : extraEnv) block += platform::Wide(entry) + L'\0';
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* e = own; *e != L'\0'; e += wcslen(e) + 1) block += std::wstring(e) + L'\0';
    FreeEnvironmentStringsW(own);
    block += L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                       block.data(), nullptr, &startup, &info)) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
    }
  }
  ~Subprocess() {
    if (process_ != nullptr && !waited_) {
      TerminateProcess(process_, 1);
      Wait();
    }
    if (process_ != nullptr) CloseHandle(process_);
  }
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  bool started() const { return process_ != nullptr; }
  // Its process id, as the system numbers processes.
  long Id() const { return process_ != nullptr ? static_cast<long>(GetProcessId(process_)) : -1; }

  // Whether it has ended (then Wait returns at once).
  bool Exited() { return process_ == nullptr || waited_ || Reap(0); }

  // Waits for the end; returns the exit status.
  int Wait() {
    if (process_ == nullptr) return -1;
    if (!waited_) Reap(INFINITE);
    return status_;
  }

 private:
  static std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
      if (c == L'\\') {
        ++slashes;
        continue;
      }
      out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
      out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
  }
  bool Reap(DWORD waitMs) {
    if (WaitForSingleObject(process_, waitMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    waited_ = true;
    status_ = static_cast<int>(code);
    return true;
  }

  HANDLE process_ = nullptr;
  bool waited_ = false;
  int status_ = -1;
};

#else

class Subprocess {
 public:
  // Starts `program` with `args`; `extraEnv` entries ("NAME=value") are
  // added to this process's environment.
  Subprocess(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~Subprocess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  bool started() const { return pid_ > 0; }
  // Its process id.
  long Id() const { return pid_; }

  // Whether it has ended (then Wait returns at once).
  bool Exited() { return pid_ <= 0 || waited_ || Reap(WNOHANG); }

  // Waits for the end; returns the exit status, or -1 when it did not exit.
  int Wait() {
    if (pid_ <= 0) return -1;
    while (!waited_ && !Reap(0)) {
    }
    return status_;
  }

 private:
  // Collects the end with waitpid(`flags`); false when it has not come.
  bool Reap(int flags) {
    int status = 0;
    if (waitpid(pid_, &status, flags) != pid_) return false;
    waited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

  pid_t pid_ = -1;
  bool waited_ = false;
  int status_ = -1;
};

#endif

// Waits until a file exists (a helper's signal that it is ready); false
// after `timeoutMs`.
inline bool WaitForFile(const std::string& path, int timeoutMs = 10000) {
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace testing_support
