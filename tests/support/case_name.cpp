/*
 * Turns command-line words into one test name: WordName spells each word out, and CaseNameOf joins
 * the results and squeezes the underscores.
 */
#include "support/case_name.h"

#include <cctype>

namespace {

bool IsAlnum(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }

std::string WordName(const std::string& Word) {
  if (Word.empty()) return "empty";
  if (Word == "--") return "dashdash";
  if (Word == ".") return "dot";
  std::string Rest = Word, Name;
  // Both dashes are dropped only before a letter or digit; "--=x" takes the next branch and ends
  // as dash_is_x.
  if (Rest.rfind("--", 0) == 0 && Rest.size() > 2 && IsAlnum(Rest[2])) Rest.erase(0, 2);
  else if (Rest[0] == '-') Name = "dash_", Rest.erase(0, 1);
  for (char C : Rest) {
    if (IsAlnum(C)) Name += C;
    else if (C == '=') Name += "_is_";
    else if (C == '+') Name += "_plus_";
    else Name += '_';
  }
  return Name;
}

}  // namespace

std::string CaseNameOf(const std::vector<std::string>& Words) {
  std::string Joined;
  for (const std::string& W : Words) Joined += WordName(W) + "_";
  if (Joined.empty()) return "no_arguments";
  // One "_" between words, none at either end.
  std::string Name;
  for (char C : Joined)
    if (C != '_' || (!Name.empty() && Name.back() != '_')) Name += C;
  while (!Name.empty() && Name.back() == '_') Name.pop_back();
  // Signs alone can leave nothing: "*" becomes "_", and leading underscores are dropped.
  return Name.empty() ? "no_arguments" : Name;
}
