// Where a movie keeps its tags. While an output file is attached, tags go
// straight into it behind the header, so that a movie of any size needs no
// more memory than its largest tag; while none is, they wait in memory. Tags
// already written to a file that has since been closed stay readable from it,
// so that they can be written again to the next file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "../platform/File.h"

class TagStream {
 public:
  void Append(std::span<const std::uint8_t> bytes);
  // Appends length bytes of a file from its start, without holding them in
  // memory; should the file turn out shorter, zeros make up the rest.
  void AppendFile(std::FILE* source, std::uint64_t length);
  // Bytes appended since the last Clear.
  std::uint64_t Size() const { return size_; }

  // Writes every tag kept so far to out, at its position, and sends every later
  // one there too, until Detach.
  void Attach(std::FILE* out);
  // Stops writing to the attached file. readBack reads that file, whose
  // tags start at offset: later Attaches copy them from there.
  void Detach(platform::File readBack, std::uint64_t offset);
  // Moves tags kept in a closed file into a temporary file of the stream's
  // own, so that the closed file may be replaced.
  void Preserve();
  // True when bytes were lost: a write failed, or kept tags could not be read.
  bool Failed() const { return failed_; }

  // Forgets every tag and releases what holds them; an attached file is cut
  // back to where its tags began and stays attached.
  void Clear();

 private:
  void Write(std::span<const std::uint8_t> bytes);

  std::FILE* sink_ = nullptr;          // the attached file, not owned
  std::uint64_t sinkStart_ = 0;        // where its tags begin
  std::vector<std::uint8_t> pending_;  // appended while no file was attached
  platform::File archive_;             // tags written to a file since closed
  std::uint64_t archiveOffset_ = 0;
  std::uint64_t archiveSize_ = 0;
  std::uint64_t size_ = 0;
  bool failed_ = false;
};
