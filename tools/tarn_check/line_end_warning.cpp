/*
 * Finds the first LF that no CR stands before and warns there, so that fields running together are
 * explained by their cause.
 */
#include "tarn_check/line_end_warning.h"

#include "host/linux/options.h"
#include "platform/fault_place.h"
#include "tarn_check/report.h"

bool CheckLineEnds(const std::string& Name, const std::string& Bytes) {
  for (size_t I = 0; I < Bytes.size(); ++I)
    if (Bytes[I] == '\n' && (I == 0 || Bytes[I - 1] != '\r')) {
      // Any CR in the file means mixed line ends: "a\r\nb\n" gets the first wording, "a\nb\n" the
      // second.
      const bool AnyCr = Bytes.find('\r') != std::string::npos;
      Warning(Name + ":" + LineColumn(Bytes, int64_t(I)),
              std::string(AnyCr ? "a line ends with LF alone" : "LF-only line ends") +
                  ": only CR LF (or CR) separates fields, so the lines run together; "
                  "save the file with CR LF line ends, or mend them with: " +
                  ShellWord(Program) + " --mend-line-ends " + ShellWord(Shown + Name));
      return true;
    }
  return false;
}
