// The one language of every Tarn program's arguments, so that tarn, tarn-check,
// tarn-shot and tarn-font speak the same: options read, a usage error told, and a
// word written back as a shell reads it, for the commands the programs suggest.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Options and operands in any order; an option that takes a value takes it as
// "--name value" or "--name=value"; "--" ends the options, so that every argument
// after it is an operand, one starting with "-" too; "-" alone is an operand.
// An argument starting with "-" that no rule names is an unknown option.

struct OptionRule {
  enum ValueKind : uint8_t {
    NoValue,
    NeedsValue,     // the next argument, whatever it is, or the part after "="
    OptionalValue,  // the part after "=", or the next argument when it is no option
  };
  OptionRule(std::string Name, ValueKind Value = NoValue, std::string Needs = "")
      : Name(std::move(Name)), Value(Value), Needs(std::move(Needs)) {}
  std::string Name;  // "--data", "-h"
  ValueKind Value;
  std::string Needs;  // what the value is, for "--data needs a folder"
};

struct GivenOption {
  std::string Name;                  // as its rule names it
  std::optional<std::string> Value;  // none for a flag, or an optional value not given
};

struct Arguments {
  std::vector<GivenOption> Options;  // in the order given
  std::vector<std::string> Operands;
  std::string Error;  // the first thing wrong, "" when nothing is
  bool Has(const std::string& Name) const;
  // The value of the last of the options of that name; "" when none gave one.
  std::string Last(const std::string& Name) const;
};

Arguments ReadArguments(const std::vector<std::string>& Args, const std::vector<OptionRule>& Rules);

// What every program prints for a usage error, on standard error, in two lines:
// "PROGRAM: WHAT", then "Try 'PROGRAM --help' for more information.". Returns 2,
// the exit code of every usage error.
int UsageFailure(const std::string& Program, const std::string& What);

// A word as a POSIX shell reads it back: as it is when that is safe, else quoted.
std::string ShellWord(const std::string& Word);
