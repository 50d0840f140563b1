/*
 * Turns what a call has made or refused into what Python sees, and gives the modules their shared
 * range and file helpers. An Outcome is filled first, without the GIL; Finish then takes it with
 * the GIL held, sends out its warnings, and either raises the exception for its failure or hands
 * back the bytes. ReadWhole and SaveTemporary only answer true or false, so the caller words the
 * message.
 */
#include "python/src/Binding.h"

#include <cstdio>

#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "tools/CliUtil.h"

namespace py = pybind11;

namespace binding {
namespace {

// False when the file could not be written whole, with the path as it was.
bool WriteReplaced(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::ReplacedOutput output(cli::ToUtf16(path).c_str());
  if (!output) return false;
  // Commit is reached only after fwrite has taken every byte; a short write ends the expression
  // before it.
  return std::fwrite(bytes.data(), 1, bytes.size(), output.Stream()) == bytes.size() &&
         output.Commit();
}

}  // namespace

py::bytes Finish(const Outcome& outcome, py::handle category, const std::string& output,
                 const char* what) {
  // Warnings come before the failure is looked at, so a call that fails still shows those gathered
  // up to then.
  for (const std::string& warning : outcome.warnings) {
    // Level 2: the line that called the package's function, not the
    // package's own.
    if (PyErr_WarnEx(category.ptr(), warning.c_str(), 2) != 0) throw py::error_already_set();
  }
  PyObject* type = nullptr;
  switch (outcome.failure) {
    case Failure::None: {
      bool written = true;
      if (!output.empty()) {
        // The release ends with this block, because the bytes object and the exception below need
        // the GIL again.
        const py::gil_scoped_release release;
        written = WriteReplaced(output, outcome.bytes);
      }
      if (written) {
        return py::bytes(reinterpret_cast<const char*>(outcome.bytes.data()), outcome.bytes.size());
      }
      const std::string message = std::string("the ") + what + " could not be written to " + output;
      PyErr_SetString(PyExc_OSError, message.c_str());
      throw py::error_already_set();
    }
    case Failure::Missing: type = PyExc_FileNotFoundError; break;
    case Failure::Refused: type = PyExc_ValueError; break;
    case Failure::System: type = PyExc_OSError; break;
    case Failure::Environment: type = PyExc_RuntimeError; break;
  }
  // Failure::None has returned or thrown inside the switch, so type is set here.
  PyErr_SetString(type, outcome.error.c_str());
  throw py::error_already_set();
}

Failure ReadFailure(const std::string& path) {
  return platform::InfoOf(path).exists ? Failure::System : Failure::Missing;
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out) {
  std::uint64_t size = 0;
  const platform::File file = platform::OpenRegularFile(path.c_str(), size);
  if (!file) return false;
  out.resize(static_cast<std::size_t>(size));
  return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

bool SaveTemporary(platform::TempFile& file, std::string_view bytes) {
  return !file.Path().empty() && file.Write(bytes.data(), bytes.size()) && file.Finish();
}

std::string CheckRange(const char* name, long long value, long min, long max) {
  int taken = 0;
  // Only the message matters; the parsed number in taken is dropped.
  const std::string wanted = cli::TakeInt(std::to_string(value), min, max, taken);
  if (wanted.empty()) return {};
  return "invalid value " + std::to_string(value) + " for " + name + ": " + wanted;
}

py::object AddWarningCategory(py::module_& module, const char* qualifiedName, const char* doc) {
  PyObject* category = PyErr_NewExceptionWithDoc(qualifiedName, doc, PyExc_UserWarning, nullptr);
  if (category == nullptr) throw py::error_already_set();
  // PyErr_NewExceptionWithDoc gives a new reference, which owned takes over without counting it
  // again.
  py::object owned = py::reinterpret_steal<py::object>(category);
  const std::string_view name(qualifiedName);
  // In "inkplate.InkplateWarning" the last dot is at 8, so the name starts at 9; without a dot,
  // npos + 1 wraps to 0 and the whole name is used.
  module.attr(std::string(name.substr(name.rfind('.') + 1)).c_str()) = owned;
  return owned;
}

}  // namespace binding
