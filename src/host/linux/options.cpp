/*
 * Turns a program's arguments into options and operands by its table of rules, and writes words
 * back for a shell. ReadArguments goes once from left to right and stops at the first error, so
 * Error tells whether it reached the end; Has and Last then search what it gathered.
 */
#include "host/linux/options.h"

#include <algorithm>
#include <cstring>
#include <iostream>

bool Arguments::Has(const std::string& Name) const {
  return std::any_of(Options.begin(), Options.end(),
                     [&](const GivenOption& O) { return O.Name == Name; });
}

std::string Arguments::Last(const std::string& Name) const {
  // Searched from the back, so --scale 2 --scale 3 gives "3"; a last one without a value gives ""
  // even if an earlier one had a value.
  for (auto It = Options.rbegin(); It != Options.rend(); ++It)
    if (It->Name == Name) return It->Value.value_or("");
  return "";
}

Arguments ReadArguments(const std::vector<std::string>& Args,
                        const std::vector<OptionRule>& Rules) {
  Arguments Out;
  auto Refuse = [&](const std::string& Why) {
    Out.Error = Why;
    return Out;
  };
  bool OptionsEnded = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded || Arg == "-" || Arg.empty() || Arg[0] != '-') {
      Out.Operands.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    std::string Name = Arg;
    std::optional<std::string> Value;
    // --name=value as well as --name value
    if (const size_t Eq = Name.find('='); Name.rfind("--", 0) == 0 && Eq != std::string::npos) {
      // Cut at the first '=', so --data=a=b gives the name --data and the value a=b.
      Value = Name.substr(Eq + 1);
      Name.resize(Eq);
    }
    const auto Rule = std::find_if(Rules.begin(), Rules.end(),
                                   [&](const OptionRule& R) { return R.Name == Name; });
    if (Rule == Rules.end()) return Refuse("unknown option '" + Name + "'");
    if (Rule->Value == OptionRule::NoValue && Value) return Refuse(Name + " takes no value");
    if (!Value && Rule->Value == OptionRule::NeedsValue) {
      if (I + 1 >= Args.size()) return Refuse(Name + " needs " + Rule->Needs);
      Value = Args[++I];
    }
    if (!Value && Rule->Value == OptionRule::OptionalValue && I + 1 < Args.size()) {
      // Only peeked at: --init --help leaves --init without a value and --help to be read next.
      const std::string& Next = Args[I + 1];
      if (Next == "-" || (!Next.empty() && Next[0] != '-')) Value = Args[++I];
    }
    if (Value && Value->empty()) return Refuse(Name + " needs " + Rule->Needs);
    Out.Options.push_back({Name, Value});
  }
  return Out;
}

int UsageFailure(const std::string& Program, const std::string& What) {
  std::cerr << Program << ": " << What << "\nTry '" << Program
            << " --help' for more information.\n";
  return 2;
}

std::string ShellWord(const std::string& Word) {
  const bool Plain = !Word.empty() && std::all_of(Word.begin(), Word.end(), [](char C) {
    // strchr also finds the ending null, hence the test for 0 before it.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
           (C != 0 && std::strchr("/._-+,:@%", C));
  });
  if (Plain) return Word;
  std::string Quoted = "'";
  // A quote cannot stand inside single quotes: it's becomes 'it'\''s', which closes them, adds an
  // escaped quote and opens them again.
  for (char C : Word) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}
