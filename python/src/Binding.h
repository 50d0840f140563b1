// What the two extension modules share: a call's outcome, made without the
// GIL and handed to Python with it (warnings through warnings.warn, the
// failure as its exception), and files as the libraries read and write them.
// Paths come from Python as the system's bytes (os.fsencode).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"

namespace binding {

// Which exception a failure raises.
enum class Failure {
  None,
  Missing,      // FileNotFoundError: an input that is not there
  Refused,      // ValueError: an input or value the call cannot take
  System,       // OSError: a file that cannot be read or written
  Environment,  // RuntimeError: the machine lacks what the call needs
};

struct Outcome {
  std::vector<std::uint8_t> bytes;    // the file made
  std::vector<std::string> warnings;  // what it will not show as given
  Failure failure = Failure::None;
  std::string error;  // the host's message for the failure

  Outcome& Fail(Failure kind, std::string message) {
    failure = kind;
    error = std::move(message);
    return *this;
  }
  bool Failed() const { return failure != Failure::None; }
};

// With the GIL held: each warning as the category (a Warning subclass),
// attributed to the caller of the package's function; then the failure's
// exception, or the bytes, written first to output (when not empty) without
// the GIL, replacing what is there whole or not at all
// (platform::ReplacedOutput). A warning taken as an error stops the call
// before anything is written. what names the file in messages ("bitmap").
pybind11::bytes Finish(const Outcome& outcome, pybind11::handle category, const std::string& output,
                       const char* what);

// Missing when nothing is at the path (a link to nothing included), else
// System: what a failed read of an input raises.
Failure ReadFailure(const std::string& path);

// A whole regular file's bytes into out; false when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out);

// The bytes in a new temporary file, closed: false when it could not be
// written.
bool SaveTemporary(platform::TempFile& file, std::string_view bytes);

// Empty for a value within [min, max], as the hosts take their options;
// otherwise the message that refuses it, in the hosts' words ("invalid value
// 0 for width: a whole number from 1 to 16384").
std::string CheckRange(const char* name, long long value, long min, long max);

// A warning category, a subclass of UserWarning named qualifiedName
// ("inkplate.InkplateWarning"), as an attribute of the module under its last
// part.
pybind11::object AddWarningCategory(pybind11::module_& module, const char* qualifiedName,
                                    const char* doc);

}  // namespace binding
