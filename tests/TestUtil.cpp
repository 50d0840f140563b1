/*
 * Turns test notation into bytes and back, moves whole files in and out of memory, makes and
 * clears temporary folders, and hashes byte arrays. The free functions share no state; what
 * outlives a call is the folder path held by TempDir, which its constructor sets only after
 * creating the folder and its destructor uses to remove it. Bad notation and a folder that cannot
 * be made end in exceptions, while cleanup swallows its errors, since it runs in a destructor.
 */
#include "tests/TestUtil.h"

#ifdef _WIN32
#  include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testutil {

// Pairs digits across whatever stands between them, so "1 F" gives the one byte 0x1F. A "0x"
// prefix is not understood: its 0 counts as a digit and only the x is skipped.
Bytes Hex(std::string_view text) {
  Bytes out;
  // The first digit of an unfinished pair, or -1 between bytes; a value still held at the end
  // means an odd digit count.
  int high = -1;
  for (const char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

Bytes Bits(std::string_view text) {
  Bytes out;
  unsigned count = 0;
  for (const char c : text) {
    if (c == '|' || c == ' ') continue;
    if (c != '0' && c != '1') throw std::invalid_argument("not a bit: " + std::string(1, c));
    // A byte is opened only when a bit arrives for it, so empty text gives no bytes and the bits
    // left over in the last byte stay zero.
    if (count % 8 == 0) out.push_back(0);
    // Bit 0 of each byte is the highest: "01101" sets 0x40, 0x20 and 0x08, giving 0x68.
    if (c == '1') out.back() = static_cast<std::uint8_t>(out.back() | (0x80u >> (count % 8)));
    ++count;
  }
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string ToHex(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Room for a space, two digits and the terminating null.
  char buf[4];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
    out += buf;
  }
  return out;
}

Bytes ReadFile(const std::filesystem::path& path) {
  // Block by block: the race tests read files of many megabytes.
  std::ifstream in(path, std::ios::binary);
  Bytes bytes;
  std::vector<char> block(1 << 16);
  // The last block is usually short, which makes read fail although bytes arrived; gcount keeps
  // them. A file of 70000 bytes comes as 65536 and then 4464. A file that cannot be opened gives
  // an empty result.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    bytes.insert(bytes.end(), block.begin(), block.begin() + in.gcount());
  }
  return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void WriteFile(const std::filesystem::path& path, const Bytes& content) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

PathString Wide(const std::filesystem::path& path) { return WideText(path.u16string()); }

// Copies unit by unit, so a surrogate pair stays two units.
PathString WideText(std::u16string_view text) { return PathString(text.begin(), text.end()); }

std::u16string Utf16(const std::filesystem::path& path) { return path.u16string(); }

#ifdef _WIN32
namespace {

// Removes a tree by the wide calls, path in its extended-length form: the C
// runtime beneath std::filesystem cannot name a path longer than MAX_PATH,
// and a test makes some. A link to a folder goes, not what it leads to.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // These two stand for the folder itself and its parent, not for its contents.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      const DWORD attributes = entry.dwFileAttributes;
      // Files lose their attributes first, because DeleteFileW refuses a read-only one. Links must
      // be tested before the recursion, or the contents of their target would be removed. Children
      // go before their folder, as RemoveDirectoryW takes only an empty one.
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::RemoveDirectoryW(child.c_str());
      } else {
        RemoveTree(child);
      }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace
#endif

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("rwtest-" + std::to_string(random()));
    // False means the name is already taken, so an existing folder is never adopted and another
    // number is tried. Other failures, such as a missing base, throw at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no new temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner back the rights a test may have taken from the top folder, without which its
  // entries could not be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
#ifdef _WIN32
  // The extended-length prefix turns off the resolving of relative paths, so the path must be
  // absolute first.
  RemoveTree(L"\\\\?\\" + std::filesystem::absolute(path_, ignored).wstring());
#else
  std::filesystem::remove_all(path_, ignored);
#endif
}

std::vector<std::string> StrayOutputs(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::size_t dot = name.rfind('.');
    // Nine is the shortest match: a dot, one character of name, a dot and six more, as in
    // ".a.Xy12Zz", where the last dot is at 9 - 7 = 2. Testing the size first also keeps the
    // subtraction from wrapping.
    if (name.size() < 9 || name[0] != '.' || dot != name.size() - 7) continue;
    bool suffix = true;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
      // The cast matters: isalnum is undefined for a negative char.
      suffix = suffix && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    }
    if (suffix) found.push_back(name);
  }
  return found;
}

std::string Sha256(const Bytes& bytes) {
  static constexpr std::uint32_t kRound[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Holds for n from 1 to 31; a shift by 32 would be undefined.
  const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  Bytes message = bytes;
  // Padding fills the last block up to its 8 length bytes: 3 bytes of input take 0x80 and 52 zeros
  // to reach 56, while 56 bytes of input spill into a second block. The length counts the input
  // alone, in bits, highest byte first.
  message.push_back(0x80);
  while (message.size() % 64 != 56) message.push_back(0);
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int shift = 56; shift >= 0; shift -= 8) message.push_back(static_cast<std::uint8_t>(bits >> shift));
  for (std::size_t block = 0; block < message.size(); block += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t* p = &message[block + 4 * static_cast<std::size_t>(i)];
      w[i] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      // Sums here and in the rounds rely on unsigned arithmetic wrapping at 32 bits.
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t v[8];
    std::copy(h, h + 8, v);
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = v[7] + (rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25)) +
                               ((v[4] & v[5]) ^ (~v[4] & v[6])) + kRound[i] + w[i];
      const std::uint32_t t2 =
          (rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22)) + ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
      // Moves each word up one place, dropping the last; copying backward keeps the overlapping
      // words intact. t1 and t2 must be taken before this, and v[4] now holds the former v[3].
      std::copy_backward(v, v + 7, v + 8);
      v[4] += t1;
      v[0] = t1 + t2;
    }
    // The result carries into the next block, so blocks must be taken in order.
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
  std::string hex;
  for (const std::uint32_t word : h) {
    // Highest four bits first, with leading zeros kept, so the text is 64 digits long whatever the
    // hash.
    for (int shift = 28; shift >= 0; shift -= 4) hex += "0123456789abcdef"[(word >> shift) & 0xF];
  }
  return hex;
}

}  // namespace testutil
