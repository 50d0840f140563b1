// Where encoded tags go. The encoder hands over bytes, and the bytes of
// sources it never reads itself (a JPEG file); what keeps them, in memory or
// in a file, is the sink's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace swf {

// Bytes that a tag carries unexamined, such as a JPEG file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to out.size() bytes from offset; fewer only at the end.
  // Nothing when the read failed.
  virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class TagSink {
 public:
  virtual ~TagSink() = default;
  virtual void Append(std::span<const std::uint8_t> bytes) = 0;
  // Appends the first length bytes of source; zeros stand in for any it no
  // longer has, so that the length already written in a tag header holds.
  virtual void AppendSource(ByteSource& source, std::uint64_t length) = 0;
};

// Appends the source into bytes through reads: the way any sink without a
// faster one takes a source.
void ReadSourceInto(std::vector<std::uint8_t>& bytes, ByteSource& source, std::uint64_t length);

// Where a movie keeps its tags and writes its file.
class MovieStore : public TagSink {
 public:
  // Bytes of tags appended since the last Clear.
  virtual std::uint64_t Size() const = 0;
  virtual bool IsOpen() const = 0;
  // Starts the file at path: the header, then every tag kept so far; later
  // tags follow it there. False, changing nothing, when it cannot be made.
  virtual bool Open(const char16_t* path, std::span<const std::uint8_t> header) = 0;
  // Finishes the open file: end after the tags, the final header (as long as
  // the first) in place of the first. When ok is false or any of it fails,
  // no new file is left (a file store leaves what was at the path as it
  // was). The tags stay kept for the next file either way.
  virtual void Close(std::span<const std::uint8_t> header, std::span<const std::uint8_t> end,
                     bool ok) = 0;
  // Forgets every tag; an open file keeps only its header.
  virtual void Clear() = 0;
};

// A movie store in memory: the file is a byte vector. Every Open starts a new
// one; the path is not used.
class MemoryStore final : public MovieStore {
 public:
  void Append(std::span<const std::uint8_t> bytes) override {
    tags_.insert(tags_.end(), bytes.begin(), bytes.end());
  }
  void AppendSource(ByteSource& source, std::uint64_t length) override {
    ReadSourceInto(tags_, source, length);
  }
  std::uint64_t Size() const override { return tags_.size(); }
  bool IsOpen() const override { return open_; }
  bool Open(const char16_t* path, std::span<const std::uint8_t> header) override;
  void Close(std::span<const std::uint8_t> header, std::span<const std::uint8_t> end,
             bool ok) override;
  void Clear() override { tags_.clear(); }

  // The kept tags, and the last file closed (empty when it failed).
  const std::vector<std::uint8_t>& Tags() const { return tags_; }
  const std::vector<std::uint8_t>& File() const { return file_; }
  // The last file closed, handed over: File() is empty afterwards.
  std::vector<std::uint8_t> TakeFile() { return std::exchange(file_, {}); }

 private:
  std::vector<std::uint8_t> tags_;
  std::vector<std::uint8_t> file_;
  bool open_ = false;
};

}  // namespace swf
