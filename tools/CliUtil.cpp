/*
 * Reads argv into options and operands, converts and checks paths, shapes text for messages, and
 * turns exceptions into an exit status. Paths arrive as UTF-8 and go through ToUtf16 before a
 * platform call that takes UTF-16. Checks such as TakeInt and CheckWritableOutput answer with a
 * string: empty means success, anything else is the reason, which the caller fits into its own
 * message. No state is kept between calls but errno, which ParseInt clears and LastErrorSuffix
 * reads.
 */
#include "tools/CliUtil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "platform/TextReader.h"
#include "platform/Utf.h"

namespace cli {

std::u16string ToUtf16(std::string_view utf8) {
  // Dereferenced without a test: this relies on Replace putting U+FFFD for bad bytes, where Fail
  // would return nothing.
  return *platform::Utf8ToUtf16(utf8, platform::OnError::Replace);
}

std::string CheckUtf8Path(std::string_view path) {
  if (platform::Utf8ToUtf16(path, platform::OnError::Fail)) return {};
  return "the name is not valid UTF-8, and the library takes UTF-16 names";
}

Arguments ParseArguments(int argc, const char* const* argv, std::span<const OptionInfo> known) {
  Arguments result;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument is an operand too, and after "--" so is anything that looks like an
    // option.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const bool isLong = arg[1] == '-';
    std::string_view spelled = arg;
    std::optional<std::string_view> attached;  // --name=VALUE
    if (isLong) {
      if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        spelled = arg.substr(0, eq);
        attached = arg.substr(eq + 1);
      }
    }
    // A short option must be exactly two characters: "-k5", "-k=5" and two flags run together
    // match nothing and end as unknown options.
    const auto match = std::find_if(known.begin(), known.end(), [&](const OptionInfo& s) {
      return isLong ? spelled.substr(2) == s.longName
                    : spelled.size() == 2 && spelled[1] == s.shortName;
    });
    if (match == known.end()) {
      // The options and operands read so far stay in the result, so a caller has to test error
      // before using them.
      result.error = "unknown option " + std::string(spelled);
      return result;
    }
    Arguments::Option option{match->shortName, std::string(spelled), {}};
    if (match->takesValue) {
      // An attached value counts even when empty: "--name=" gives "" and leaves the next argument
      // alone.
      if (attached) {
        option.value = *attached;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, even "--" or another option; the
        // increment keeps the loop from reading it again.
        option.value = argv[++i];
      } else {
        result.error = "option " + option.spelled + " needs a value";
        return result;
      }
    } else if (attached) {
      result.error = "option " + option.spelled + " takes no value";
      return result;
    }
    result.options.push_back(std::move(option));
  }
  return result;
}

std::string GroupDigits(unsigned long long value) {
  // Built front to back: GCC 12 warns falsely (-Wrestrict) of insert here.
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left, this one included, are a multiple of three: 1234567
    // gets one at i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567. Without i > 0, 123 would
    // become ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

bool ParseInt(const char* text, long min, long max, int& out) {
  // Empty text has to be refused here: strtol would return 0 with end on the terminator, which
  // passes for a number.
  if (text == nullptr || *text == 0) return false;
  // strtol leaves errno alone on success, so an old error would be mistaken for an overflow.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // A nonzero *end refuses "12x", but strtol itself skips leading blanks and takes a sign, so "
  // +5" is 5. On failure out keeps its value. The cast below needs min and max to lie within int.
  if (errno != 0 || *end != 0 || value < min || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

std::string TakeInt(const std::string& text, long min, long max, int& out) {
  if (ParseInt(text.c_str(), min, max, out)) return {};
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

bool SameFile(const FileStamp& a, const FileStamp& b) {
  // Two missing files are not the same file, even if their other fields agree.
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameFile(StampOf(a), StampOf(b));
}

namespace {

// Code points that show nothing or steer the display: C1 controls, the soft
// hyphen, zero-width and direction marks, the line and paragraph separators,
// word joiners and invisible operators, and the byte-order mark.
bool IsInvisible(char32_t c) {
  // Controls below 0x80 and 0x7F are not covered, because Printable escapes those by their byte
  // before it asks here.
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  while (!text.empty()) {
    const platform::Decoded decoded = platform::DecodeUtf8(text);
    const auto byte = static_cast<unsigned char>(text.front());
    // A byte that starts no valid sequence is escaped alone and decoding resumes at the next one,
    // so the text after it still shows. A backslash passes unchanged, so the result cannot be
    // turned back into the original bytes.
    if (!decoded.codePoint || byte < 0x20 || byte == 0x7F) {
      switch (byte) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
      }
      text.remove_prefix(1);
      continue;
    }
    if (IsInvisible(*decoded.codePoint)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(*decoded.codePoint));
      out += buffer;
    } else {
      out += text.substr(0, decoded.length);
    }
    text.remove_prefix(decoded.length);
  }
  return out;
}

std::string WhyNotWritten(const std::string& path, unsigned long long size) {
  return platform::WhyNotWritten(ToUtf16(path).c_str(), size);
}

std::string LastErrorSuffix() {
  // Copied first, since building the message may itself change errno.
  const int error = errno;
  return error != 0 ? ": " + std::generic_category().message(error) : std::string();
}

std::string SyncOutput(const std::string& path) {
  return platform::SyncOutput(ToUtf16(path).c_str());
}

std::string CheckWritableOutput(const std::string& path) {
  const std::u16string wide = ToUtf16(path);
  const platform::OutputCheck check = platform::CheckOutput(wide.c_str());
  switch (check.refusal) {
    case platform::OutputRefusal::None: return {};
    case platform::OutputRefusal::BadPath: return "names no file";
    case platform::OutputRefusal::Folder: return "is a directory";
    case platform::OutputRefusal::NotRegular: return "is not a regular file";
    case platform::OutputRefusal::ForeignLink:
      return "is another user's symbolic link in a shared folder (sticky and writable by all), "
             "not followed";
    case platform::OutputRefusal::NoFolder: {
      // A bare file name has an empty parent, shown as "."; u8string holds char8_t, hence the copy
      // into a plain string below.
      const std::u8string parent = std::filesystem::path(wide).parent_path().u8string();
      return "cannot create a file in " +
             (parent.empty() ? "." : std::string(parent.begin(), parent.end())) + ": " +
             check.reason;
    }
    case platform::OutputRefusal::NotWritable:
    case platform::OutputRefusal::Unreachable: break;
  }
  return check.reason;
}

std::string ListLineName(std::string_view line) { return platform::NarrowPathName(line); }

std::size_t ListCutLine(const std::string& path) {
  platform::TextReader reader(platform::OpenInput(ToUtf16(path).c_str()));
  // The lines are dropped; the list is read to its end only so that the reader can tell where it
  // was cut.
  for (std::string line; reader.ReadLine(line);) {
  }
  return reader.CutAtLine();
}

std::string ListCutWarning(const std::string& list, std::size_t line) {
  return list + ", line " + std::to_string(line) +
         ": a Ctrl-Z ends the list there, and what follows it is not read";
}

std::string ProgramName(std::string_view argv0) {
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // name.
  std::string_view name = argv0.substr(argv0.find_last_of("\\/") + 1);
  // The size test keeps a program named just ".exe" from ending up with no name.
  if (name.size() > 4 && AsciiLower(name.substr(name.size() - 4)) == ".exe") name.remove_suffix(4);
  return std::string(name);
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so they are never altered,
    // whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

int RunGuarded(std::string_view argv0, const std::function<int()>& body) {
  std::string what;
  try {
    return body();
  } catch (const std::exception& error) {
    // Copied, because the text belongs to the exception, which may be gone once the handler ends.
    what = error.what();
  } catch (...) {
    what = "an exception of unknown type";
  }
  // Standard output may hold a line begun; the message goes on a line of its own.
  std::fflush(stdout);
  Print(stderr, ProgramName(argv0) + ": unexpected error: " + Printable(what) + "\n");
  return 1;
}

}  // namespace cli
