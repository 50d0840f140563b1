/*
 * Maps a four-letter script code to a readable name and a Debian package through a constant table.
 * FontForScript finds the row by binary search, so the table must stay sorted by code, which is
 * checked at compile time. A code without a row still gets an answer, built from the code itself.
 * An empty package means there is nothing to install, and PageWarnings then leaves out its package
 * hint.
 */
#include "textrender/ScriptFonts.h"

#include <algorithm>
#include <iterator>

namespace textrender {
namespace {

// The views point at string literals, so rows own nothing and the table can be constexpr.
struct Row {
  std::string_view code, name, package;
};

// Bold faces where the package has them; each package is in Debian's main
// archive.
constexpr Row kScripts[] = {
    {"Arab", "Arabic", "fonts-dejavu-core"},
    {"Armn", "Armenian", "fonts-dejavu-core"},
    {"Beng", "Bengali", "fonts-lohit-beng-bengali"},
    {"Bopo", "Bopomofo", "fonts-wqy-microhei"},
    {"Cyrl", "Cyrillic", "fonts-dejavu-core"},
    {"Deva", "Devanagari", "fonts-lohit-deva"},
    {"Ethi", "Ethiopic", "fonts-sil-abyssinica"},
    {"Geor", "Georgian", "fonts-dejavu-core"},
    {"Grek", "Greek", "fonts-dejavu-core"},
    {"Gujr", "Gujarati", "fonts-lohit-gujr"},
    {"Guru", "Gurmukhi", "fonts-lohit-guru"},
    {"Hang", "Hangul", "fonts-wqy-microhei"},
    {"Hani", "Han", "fonts-wqy-microhei"},
    {"Hebr", "Hebrew", "fonts-dejavu-core"},
    {"Hira", "Hiragana", "fonts-wqy-microhei"},
    {"Kana", "Katakana", "fonts-wqy-microhei"},
    {"Khmr", "Khmer", "fonts-khmeros"},
    {"Knda", "Kannada", "fonts-lohit-knda"},
    {"Laoo", "Lao", "fonts-lao"},
    {"Latn", "Latin", "fonts-dejavu-core"},
    {"Mlym", "Malayalam", "fonts-lohit-mlym"},
    {"Mymr", "Myanmar", "fonts-sil-padauk"},
    {"Orya", "Oriya", "fonts-lohit-orya"},
    {"Sinh", "Sinhala", "fonts-lklug-sinhala"},
    {"Taml", "Tamil", "fonts-lohit-taml"},
    {"Telu", "Telugu", "fonts-lohit-telu"},
    {"Thai", "Thai", "fonts-thai-tlwg"},
    {"Tibt", "Tibetan", "fonts-tibetan-machine"},
    // Symbols and marks of no one script.
    {"Zinh", "combining", "fonts-noto-core"},
    {"Zyyy", "symbol", "fonts-symbola"},
    // Private-use and unassigned code points: no package draws them.
    {"Zzzz", "unassigned or private-use", ""},
};
// A row added out of order stops the build here instead of making lookups miss. Equal codes would
// pass, and the search would find the first.
static_assert(std::is_sorted(std::begin(kScripts), std::end(kScripts),
                             [](const Row& a, const Row& b) { return a.code < b.code; }));

}  // namespace

ScriptFont FontForScript(std::string_view code) {
  // Finds the first row not below code: "Thai" lands on its own row, "Cher" on "Cyrl", the next
  // one up.
  const auto row = std::lower_bound(std::begin(kScripts), std::end(kScripts), code,
                                    [](const Row& r, std::string_view c) { return r.code < c; });
  // The end test comes first because a code above "Zzzz", such as lowercase "thai", has no row to
  // compare.
  if (row != std::end(kScripts) && row->code == code)
    return {std::string(row->name), std::string(row->package)};
  // For "Cher" the name reads "script Cher".
  return {"script " + std::string(code), "fonts-noto-core"};
}

}  // namespace textrender
