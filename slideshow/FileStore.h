// The movie's tags and output file on disk, and JPEG files as byte sources:
// the slideshow's side of the SWF library's sink.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include <reelwright.h>

#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "swf/TagSink.h"

namespace slideshow {

// A JPEG file read as opaque bytes.
class JpegFile final : public swf::ByteSource {
 public:
  // A readable regular file; null for anything else (a missing file, a
  // directory, a FIFO, a device), without blocking on it.
  static std::unique_ptr<JpegFile> Open(const char* path);

  std::uint64_t Size() const override { return size_; }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::FILE* Handle() const { return file_.get(); }

  JpegFile(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

 private:
  platform::File file_;
  std::uint64_t size_;
};

// While an output file is open, tags go straight into it behind the header,
// so that a movie of any size needs no more memory than its largest tag;
// while none is, they wait in memory. The file replaces what is at the path
// only once it is closed whole (platform::ReplacedOutput); until then, and
// when it fails, the path shows what it showed before. Tags already written
// to a file that has since been closed stay readable from it, so that they
// can be written again to the next file.
// A file that would pass maxFileBytes (the format's limit) is given up as
// soon as it would: nothing more is written to it, and Close leaves the path
// as it was.
class FileStore final : public swf::MovieStore {
 public:
  explicit FileStore(std::uint64_t maxFileBytes = REELWRIGHT_MAX_FILE_BYTES)
      : maxFileBytes_(maxFileBytes) {}

  void Append(std::span<const std::uint8_t> bytes) override;
  // A JPEG file is copied file to file, in the kernel where it can be.
  void AppendSource(swf::ByteSource& source, std::uint64_t length) override;
  std::uint64_t Size() const override { return size_; }
  bool IsOpen() const override { return static_cast<bool>(out_); }
  bool Open(const char16_t* path, std::span<const std::uint8_t> header) override;
  void Close(std::span<const std::uint8_t> header, std::span<const std::uint8_t> end,
             bool ok) override;
  void Clear() override;

 private:
  // Writes to the open file; false (and failed_) when the write fell short,
  // or when the file has failed already or passed the limit.
  bool Write(std::span<const std::uint8_t> bytes);
  // False (and failed_) when the file has failed, or would pass the limit
  // with the bytes appended so far and `more`.
  bool WithinLimit(std::uint64_t more);
  // Stops writing to the file; readBack reads it, its tags starting at
  // offset: later files copy them from there.
  void Detach(platform::File readBack, std::uint64_t offset);
  // Moves tags kept in a closed file into a temporary file of the store's
  // own, so that the closed file may be replaced.
  void Preserve();

  std::uint64_t maxFileBytes_;
  platform::ReplacedOutput out_;       // the open output
  std::uint64_t tagsStart_ = 0;        // where its tags begin: the header's length
  bool headerFailed_ = false;          // this file's header could not be written
  std::vector<std::uint8_t> pending_;  // appended while no file was open
  platform::File archive_;             // tags written to a file since closed
  std::uint64_t archiveOffset_ = 0;
  std::uint64_t archiveSize_ = 0;
  std::uint64_t size_ = 0;
  bool failed_ = false;  // bytes were lost: a write failed, or kept tags could not be read
};

}  // namespace slideshow
