// The Windows hosts as a Windows program starts them: a UTF-16 command line
// through CreateProcessW, which may hold what no UTF-8 spells.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "tests/TestUtil.h"
#include "tools/CliUtil.h"

using testutil::TempDir;

namespace {

// The deleter runs for every non-null value, so a handle held in a Handle is closed on each way
// out of a scope, early returns included.
struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The program beside this test.
std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  // The length leaves out the terminating NUL, so the string holds just the path.
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(std::wstring(self, length)).parent_path() / name).wstring();
}

// Adds quotes and escapes nothing: the text must hold no quote and not end in a backslash, which
// would escape the closing one. Callers therefore put a file name after the directory's final
// backslash.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

struct Result {
  DWORD exitCode = 0;
  std::string output;  // standard output and error together
};

// The output goes to a file in a folder of its own: under Wine the child's
// inherited handle may still be open for a moment after its process is
// signalled, so the file is neither counted among the outputs nor removed by
// name; the folder goes when the run is read, whatever is still open.
Result RunHost(const std::wstring& program, const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const TempDir logs;
  const std::wstring log = (logs / "output.log").wstring();
  Result result{9999, {}};
  {
    const Handle out(::CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.get() == INVALID_HANDLE_VALUE) return result;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.get();
    startup.hStdError = out.get();
    PROCESS_INFORMATION process{};
    std::wstring line = Quoted(Beside(program.c_str())) + L" " + arguments;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      return result;
    }
    const Handle processHandle(process.hProcess), threadHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &result.exitCode);
  }
  const testutil::Bytes bytes = testutil::ReadFile(logs / "output.log");
  result.output.assign(bytes.begin(), bytes.end());
  return result;
}

TEST(WindowsHosts, RefuseArgumentsThatAreNotWellFormedUtf16) {
  TempDir dir;
  const std::wstring red = (std::filesystem::path(TEST_FIXTURES_DIR) / "red.jpg").wstring();
  testutil::WriteFile(dir / "text.txt", "text\n");
  const std::wstring text = (dir / "text.txt").wstring();
  const std::wstring base = dir.Path().wstring() + L"\\";
  const struct {
    const char* what;
    const wchar_t* program;
    std::wstring arguments;
  } cases[] = {
      {"an output with an unpaired high surrogate", L"reelwright.exe",
       L"-o " + Quoted(base + wchar_t(0xD800) + L".swf") + L" " + Quoted(red)},
      {"an output with an unpaired low surrogate", L"inkplate.exe",
       L"-o " + Quoted(base + L"out" + wchar_t(0xDC00) + L".bmp") + L" " + Quoted(text)},
      {"an image with an unpaired surrogate", L"reelwright.exe",
       L"-o " + Quoted(base + L"out.swf") + L" " + Quoted(base + wchar_t(0xDBFF) + L".jpg")},
      {"a text with an unpaired surrogate", L"inkplate.exe",
       L"-o " + Quoted(base + L"out.bmp") + L" " + Quoted(base + wchar_t(0xDFFF) + L".txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = RunHost(c.program, c.arguments);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_NE(result.output.find("not well-formed UTF-16"), std::string::npos) << result.output;
    // Nothing was written, under that name or another.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      ++entries;
      EXPECT_EQ(entry.path().filename(), "text.txt");
    }
    EXPECT_EQ(entries, 1u);
  }
}

TEST(WindowsHosts, SlashQuestionMarkShowsTheHelp) {
  for (const auto& [program, usage] :
       {std::pair{L"reelwright.exe", "Usage: reelwright"}, std::pair{L"inkplate.exe", "Usage: inkplate"}}) {
    const Result result = RunHost(program, L"/?");
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.output.rfind(usage, 0), 0u) << result.output;
  }
}

// A name beyond ASCII in a message, and the help, reach a file as the
// UTF-8 bytes the hosts wrote.
TEST(WindowsHosts, MessagesReachAFileAsUtf8) {
  TempDir dir;
  const std::wstring base = dir.Path().wstring() + L"\\";
  const std::string name = "\xe4\xb8\xad\xe6\x96\x87";  // 中文 in UTF-8
  const struct {
    const wchar_t* program;
    std::wstring arguments;
    std::string expected;
  } cases[] = {
      {L"reelwright.exe", L"-o " + Quoted(base + L"out.swf") + L" " + Quoted(base + L"\u4e2d\u6587.jpg"),
       "reelwright: cannot read image "},
      {L"inkplate.exe", L"-o " + Quoted(base + L"out.bmp") + L" " + Quoted(base + L"\u4e2d\u6587.txt"),
       "inkplate: cannot read "},
  };
  for (const auto& c : cases) {
    const Result result = RunHost(c.program, c.arguments);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.output.rfind(c.expected, 0), 0u) << result.output;
    EXPECT_NE(result.output.find("\\" + name + "."), std::string::npos) << result.output;
  }
}

// A list saved in Windows-1252 (the ANSI code page here) naming caf\xe9.jpg:
// the line is taken as the library takes it, the file it names is checked
// and used, and messages name it in UTF-8. No exception ends the host.
TEST(WindowsHosts, ListLinesInTheAnsiCodePage) {
  TempDir dir;
  const std::filesystem::path red = std::filesystem::path(TEST_FIXTURES_DIR) / "red.jpg";
  std::filesystem::copy_file(red, dir.Path() / L"caf\u00e9.jpg");
  testutil::WriteFile(dir / "not-a-picture.txt", "text\n");
  std::filesystem::copy_file(dir / "not-a-picture.txt", dir.Path() / L"no\u00ebl.jpg");
  const std::string base = dir.Path().string() + "\\";  // ASCII: a temporary folder
  testutil::WriteFile(dir / "made.txt", base + "caf\xe9.jpg\r\n");
  testutil::WriteFile(dir / "refused.txt", base + "no\xebl.jpg\r\n");
  const std::wstring wide = dir.Path().wstring() + L"\\";
  const struct {
    const wchar_t* list;
    DWORD exitCode;
    std::string expected;
  } cases[] = {
      {L"made.txt", 0, "out.swf: 1 image"},
      {L"refused.txt", 1, "reelwright: cannot use image " + base + "no\xc3\xabl.jpg: it is a text file"},
  };
  for (const auto& c : cases) {
    const Result result =
        RunHost(L"reelwright.exe", L"-o " + Quoted(wide + L"out.swf") + L" -l " + Quoted(wide + c.list));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
  }
}

// On a console the text arrives through the wide call, whatever the console's
// code page: with Windows-1252 set, UTF-8 bytes would show as "Ã©tÃ©". Run
// where standard output is a console (scripts/run-windows runs it so, under a
// terminal); skipped elsewhere.
TEST(WindowsConsole, TakesTextWhateverItsCodePage) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(out, &mode)) GTEST_SKIP() << "standard output is not a console";
  const UINT codePage = ::GetConsoleOutputCP();
  ASSERT_TRUE(::SetConsoleOutputCP(1252));
  // Buffered test output must reach the console first, or the cursor position taken next would not
  // be where the text starts.
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(out, &before));
  cli::Print(stdout, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\n");  // été €
  ::SetConsoleOutputCP(codePage);
  // Five cells for five characters; taken one by one, the nine UTF-8 bytes before the newline
  // would fill nine.
  wchar_t shown[5] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadConsoleOutputCharacterW(out, shown, 5, before.dwCursorPosition, &read));
  EXPECT_EQ(std::wstring(shown, read), L"\u00e9t\u00e9 \u20ac");
}

}  // namespace
