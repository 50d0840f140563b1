// The hosts' entry on Windows: the UTF-16 command line (wmain, -municode)
// in UTF-8; standard input in binary mode, so that its bytes reach the
// library as they are (no CR LF folding, no stop at Ctrl-Z before it).
// Messages reach a console through cli::Print, whatever its code page: the
// console's code page, which it shares with the shell, is left as it was.
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Utf.h"
#include "tools/CliUtil.h"

namespace {

int Main(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::u16string wide(argv[i], argv[i] + std::wcslen(argv[i]));
    // "/?" asks for the help, as it does of every Windows program.
    if (i > 0 && wide == u"/?") {
      arguments.emplace_back("--help");
      continue;
    }
    const std::optional<std::string> utf8 = platform::Utf16ToUtf8(wide, platform::OnError::Fail);
    if (!utf8) {
      // An unpaired surrogate: Windows would take it in a file name, but no
      // UTF-8 spells it, and turned into U+FFFD it would name another file.
      // Refused, as the POSIX hosts refuse a name that is not UTF-8.
      const std::string shown = *platform::Utf16ToUtf8(wide, platform::OnError::Replace);
      const std::string program = cli::ProgramName(*platform::Utf16ToUtf8(
          std::u16string(argv[0], argv[0] + std::wcslen(argv[0])), platform::OnError::Replace));
      cli::Print(stderr, program + ": '" + cli::Printable(shown) +
                             "': the argument is not well-formed UTF-16 (an unpaired surrogate)\n");
      return 1;
    }
    arguments.push_back(*utf8);
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  platform::BinaryStandardInput();
  return cli::HostMain(argc, pointers.data());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // argv[0] in ASCII, without allocating: it only names the program in a
  // message about what went wrong.
  char argv0[260] = {};
  for (std::size_t i = 0; argc > 0 && argv[0][i] != 0 && i + 1 < sizeof argv0; ++i)
    argv0[i] = argv[0][i] < 0x80 ? static_cast<char>(argv[0][i]) : '?';
  return cli::RunGuarded(argv0, [&] { return Main(argc, argv); });
}
