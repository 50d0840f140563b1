#include "fuzz/FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fuzz {

namespace {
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

std::string* g_dir = nullptr;

void RemoveDir() {
  std::error_code ignored;
  std::filesystem::remove_all(*g_dir, ignored);
}

}  // namespace

const std::string& PrivateDir() {
  if (g_dir == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rwfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "mkdtemp failed");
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

std::vector<std::string> TextModeLines(const std::string& bytes, std::size_t maxLineBytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1A'));  // Ctrl-Z ends the text
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool broken = end != std::string::npos;
    if (!broken) end = text.size();
    std::string line = text.substr(start, end - start);
    if (broken && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, maxLineBytes));
    start = end + 1;
  }
  return lines;
}

}  // namespace fuzz
