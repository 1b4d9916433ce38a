// Names of the cases of a parameterised test taken from the command line each one
// runs, so that a case can be read and picked by its name (ctest -R).
#pragma once
#include <string>
#include <vector>

// The words as one test name of letters, digits and "_": an option's leading
// dashes dropped ("--data=my desk" -> data_is_my_desk), a lone "-" prefix and the
// signs that tell cases apart spelt out ("-x" -> dash_x, "+2" -> plus_2, "." -> dot,
// "--" -> dashdash, "" -> empty), no words at all "no_arguments".
std::string CaseNameOf(const std::vector<std::string>& Words);
