/*
 * Gives the fuzz targets file access through system calls and a model of text-mode reading to
 * compare results with. A failed check and a failed file setup both end in Fail, which aborts, so
 * the exit handler that removes the private folder does not run then. PrivateDir makes that folder
 * on first use and shares its path with the handler through g_dir. TextModeLines sends UTF-16
 * input through Units, Split and Utf8Of, and other input through Split alone.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fuzz {

namespace {
// Stays set until the next SetContext; while it is empty, Fail prints no input line.
std::string g_context;
}

void SetContext(std::string context) { g_context = std::move(context); }

void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "\n%s:%d: fuzz check failed: %s\n", file, line, what.c_str());
  if (!g_context.empty()) std::fprintf(stderr, "input: %s\n", g_context.c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

// Null until the folder exists. RemoveDir is registered only after this is set, so it can
// dereference it unchecked.
std::string* g_dir = nullptr;

void RemoveDir() {
  // The error_code overload keeps a failed removal from throwing out of an exit handler, which
  // would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(*g_dir, ignored);
}

}  // namespace

const std::string& PrivateDir() {
  if (g_dir == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rwfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "mkdtemp failed");
    // Constructed before atexit registers RemoveDir: exit work runs in reverse order, so the
    // handler still finds the string alive.
    static std::string dir = pattern;
    g_dir = &dir;
    std::atexit(RemoveDir);
  }
  return *g_dir;
}

std::string InDir(std::string_view name) { return PrivateDir() + "/" + std::string(name); }

void WriteFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(__FILE__, __LINE__, "cannot write " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  // write may take only part of the bytes, so each round goes on from done.
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) Fail(__FILE__, __LINE__, "short write to " + path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::optional<Bytes> ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Bytes bytes;
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here, so an error yields the bytes read so far.
    if (n <= 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  ::close(fd);
  return bytes;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

std::u16string Wide(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).u16string();
}

namespace {

// UTF-16 code units of the bytes in the given order; an odd last byte is
// U+FFFD.
std::u16string Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Through uint8_t, since a signed char of 0x80 or more would spread its sign into the other
    // byte.
    const auto first = static_cast<std::uint8_t>(bytes[i]), second = static_cast<std::uint8_t>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  if (bytes.size() % 2 != 0) units += u'\uFFFD';
  return units;
}

// UTF-8 of UTF-16 units, each unpaired surrogate as U+FFFD.
std::string Utf8Of(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the increment consumes the
      // second unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
              static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// Lines of text in code units (bytes or UTF-16 units), by the text-mode rules.
template <class String>
std::vector<String> Split(const String& whole) {
  const String text = whole.substr(0, whole.find(0x1A));  // Ctrl-Z ends the text
  std::vector<String> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool broken = end != String::npos;
    if (!broken) end = text.size();
    String line = text.substr(start, end - start);
    // Only one CR goes with the LF: "a\r\r\n" keeps "a\r", and a CR at the very end of the text
    // stays.
    if (broken && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> TextModeLines(const std::string& bytes, std::size_t maxLineBytes) {
  std::vector<std::string> lines;
  const bool le = bytes.starts_with("\xFF\xFE"), be = bytes.starts_with("\xFE\xFF");
  if (le || be) {
    // Splitting comes before conversion, on whole units, so a 0x0A or 0x1A byte that is half of
    // another unit, as in U+0A05, ends nothing.
    for (const std::u16string& units : Split(Units(std::string_view(bytes).substr(2), be)))
      lines.push_back(Utf8Of(units));
  } else {
    lines = Split(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  }
  // The cut counts bytes and may fall inside a UTF-8 sequence.
  for (std::string& line : lines) line = line.substr(0, std::min(line.size(), maxLineBytes));
  return lines;
}

}  // namespace fuzz
