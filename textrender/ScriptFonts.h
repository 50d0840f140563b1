// Which Debian package has a font that draws a script, for the warning
// about characters no installed face draws.
#pragma once

#include <string>
#include <string_view>

namespace textrender {

struct ScriptFont {
  std::string name;     // the script's English name ("Thai")
  std::string package;  // the Debian package of a font that draws it; empty when none can
};

// For an ISO 15924 code. Scripts the table lacks are named by their code
// and sent to fonts-noto-core, which draws most scripts.
ScriptFont FontForScript(std::string_view code);

}  // namespace textrender
