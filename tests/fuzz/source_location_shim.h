// clang 14 with the GNU library has no std::source_location: the library's
// <source_location> needs a builtin only newer compilers have. This gives the
// fuzz build one made of the older builtins, which name the call site as well.
#pragma once
#include <source_location>
#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
  static constexpr source_location current(const char* File = __builtin_FILE(),
                                           const char* Function = __builtin_FUNCTION(),
                                           unsigned Line = __builtin_LINE(),
                                           unsigned Column = __builtin_COLUMN()) noexcept {
    source_location S;
    S.File = File, S.Function = Function, S.Line = Line, S.Column = Column;
    return S;
  }
  constexpr source_location() noexcept = default;
  constexpr unsigned line() const noexcept { return Line; }
  constexpr unsigned column() const noexcept { return Column; }
  constexpr const char* file_name() const noexcept { return File; }
  constexpr const char* function_name() const noexcept { return Function; }

 private:
  const char* File = "";
  const char* Function = "";
  unsigned Line = 0, Column = 0;
};
}  // namespace std
#endif
