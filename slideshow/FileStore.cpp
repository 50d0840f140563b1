#include "slideshow/FileStore.h"

#include <algorithm>
#include <array>

namespace slideshow {

std::unique_ptr<JpegFile> JpegFile::Open(const char* path) {
  std::uint64_t size = 0;
  platform::File file = platform::OpenRegularFile(path, size);
  if (!file) return nullptr;
  return std::make_unique<JpegFile>(std::move(file), size);
}

std::optional<std::size_t> JpegFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!platform::Seek(file_.get(), offset)) return std::nullopt;
  const std::size_t read = std::fread(out.data(), 1, out.size(), file_.get());
  if (std::ferror(file_.get())) return std::nullopt;
  return read;
}

bool FileStore::WithinLimit(std::uint64_t more) {
  if (tagsStart_ + size_ + more > maxFileBytes_) failed_ = true;
  return !failed_;
}

bool FileStore::Write(std::span<const std::uint8_t> bytes) {
  // Appended bytes are counted in size_ before they are written.
  if (!WithinLimit(0)) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_.Stream()) != bytes.size()) {
    failed_ = true;
    return false;
  }
  return true;
}

void FileStore::Append(std::span<const std::uint8_t> bytes) {
  // Counted even when the write falls short; failed_ then keeps Close from committing.
  size_ += bytes.size();
  if (out_) {
    Write(bytes);
  } else {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  }
}

void FileStore::AppendSource(swf::ByteSource& source, std::uint64_t length) {
  if (!out_) {
    swf::ReadSourceInto(pending_, source, length);
    size_ += length;
    return;
  }
  // A file given up already, or one this source would take past the limit,
  // reads nothing more: its size is counted, and Close gives it up.
  if (!WithinLimit(length)) {
    size_ += length;
    return;
  }
  std::uint64_t copied = 0;
  if (const auto* jpeg = dynamic_cast<const JpegFile*>(&source)) {
    copied = platform::CopyInto(jpeg->Handle(), 0, out_.Stream(), length);
    size_ += copied;
  } else {
    std::vector<std::uint8_t> bytes;
    swf::ReadSourceInto(bytes, source, length);
    Append(bytes);
    copied = length;
  }
  // A file that shrank since its size was taken: keep the tag's length true.
  static constexpr std::array<std::uint8_t, 4096> kZeros{};
  for (std::uint64_t left = length - copied; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kZeros.size()));
    Append({kZeros.data(), n});
    left -= n;
  }
}

bool FileStore::Open(const char16_t* path, std::span<const std::uint8_t> header) {
  if (out_) return false;
  // Tags kept in an earlier file must survive this path replacing it.
  Preserve();
  out_ = platform::ReplacedOutput(path);
  if (!out_) return false;
  tagsStart_ = header.size();
  headerFailed_ = !Write(header);
  // From here on, everything appended so far lives in the open file.
  if (archive_ &&
      (!WithinLimit(0) || platform::CopyInto(archive_.get(), archiveOffset_, out_.Stream(),
                                             archiveSize_) != archiveSize_)) {
    failed_ = true;
  }
  Write(pending_);
  std::vector<std::uint8_t>().swap(pending_);
  archive_.reset();
  archiveSize_ = 0;
  return true;
}

void FileStore::Close(std::span<const std::uint8_t> header, std::span<const std::uint8_t> end,
                      bool ok) {
  if (!out_) return;
  ok = ok && !failed_ && !headerFailed_ && WithinLimit(end.size()) && Write(end);
  ok = ok && platform::Seek(out_.Stream(), 0) && Write(header);
  // The tags stay readable from the file just written, for the next one.
  platform::File readBack;
  if (ok && out_.Commit(&readBack)) {
    Detach(std::move(readBack), tagsStart_);
  } else {
    // A movie not written whole leaves the path as it was.
    out_.Abandon();
    Detach(nullptr, 0);
  }
}

void FileStore::Detach(platform::File readBack, std::uint64_t offset) {
  archive_ = std::move(readBack);
  archiveOffset_ = offset;
  // size_ leaves out the header and the end bytes, so a later copy takes the tags alone.
  archiveSize_ = size_;
  // Tags with no file to read them from are gone: no later Close commits until Clear.
  if (!archive_ && size_ > 0) failed_ = true;
}

void FileStore::Preserve() {
  if (!archive_) return;
  platform::File copy = platform::OpenTemporaryFile();
  if (!copy || platform::CopyInto(archive_.get(), archiveOffset_, copy.get(), archiveSize_) !=
                   archiveSize_) {
    failed_ = true;
  }
  archive_ = std::move(copy);
  archiveOffset_ = 0;
}

void FileStore::Clear() {
  // The header stays in the file, so headerFailed_ stays as well; only the loss of tags is
  // forgotten.
  failed_ = out_ && !platform::TruncateAt(out_.Stream(), tagsStart_);
  std::vector<std::uint8_t>().swap(pending_);
  archive_.reset();
  archiveOffset_ = 0;
  archiveSize_ = 0;
  size_ = 0;
}

}  // namespace slideshow
