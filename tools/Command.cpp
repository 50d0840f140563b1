/*
 * Takes a host from its arguments to its exit status. Parse fills args_ and batch_, which Run and
 * the accessors read, so it comes first, and the host goes on only if it returns nullopt. Run
 * hands the inputs to the batch runner, and Fail's result doubles as the exit status.
 */
#include "tools/Command.h"

#include <iterator>

namespace cli {
namespace {

// Every host's options: the batch's, the help and the version.
constexpr OptionInfo kCommonOptions[] = {
    {'d', "output-dir", true}, {'j', "jobs", true},     {'q', "quiet", false},
    {'h', "help", false},      {'V', "version", false},
};

}  // namespace

std::optional<int> Command::Parse(int argc, char** argv, const TakeOption& take) {
  // ParseArguments takes the first match, so a host's option wins over a common one spelled the
  // same.
  std::vector<OptionInfo> known(host_.options.begin(), host_.options.end());
  known.insert(known.end(), std::begin(kCommonOptions), std::end(kCommonOptions));
  args_ = ParseArguments(argc, argv, known);
  if (!args_.error.empty()) return Fail(args_.error + " (see --help)");
  for (const Arguments::Option& option : args_.options) {
    std::string wanted;
    switch (option.name) {
      // Options are handled in order: a bad value before -h is refused, one after it is never
      // looked at. An unknown option anywhere has already failed above.
      case 'h': Print(stdout, host_.usage); return 0;
      case 'V':
        Print(stdout, std::string(host_.program) + " " + std::string(host_.version) + "\n");
        return 0;
      default:
        // The host is asked only about options the batch does not take.
        if (!batch_.Take(option, wanted)) wanted = take(option);
    }
    if (!wanted.empty()) {
      return Fail("invalid value '" + option.value + "' for " + option.spelled + ": " + wanted +
                  " (see --help)");
    }
  }
  return std::nullopt;
}

int Command::Fail(const std::string& message) const {
  Print(stderr, std::string(host_.program) + ": " + Printable(message) + "\n");
  return kFailure;
}

void Command::Warn(const std::string& message) const {
  Print(stderr, std::string(host_.program) + ": warning: " + Printable(message) + "\n");
}

int Command::Run(PathStream& inputs,
                 const std::function<Outcome(const std::string&)>& convert) const {
  if (IsBatch()) {
    if (const std::string why = MakeOutputFolder(batch_.outputDir); !why.empty())
      return Fail("cannot make folder " + batch_.outputDir + ": " + why);
  }
  return RunBatch(batch_.Settings(std::string(host_.program)), inputs, convert);
}

}  // namespace cli
