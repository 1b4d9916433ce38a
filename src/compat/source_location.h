// std::source_location where the compiler and its library give it, else one made of
// the older builtins, which name the call site as well. clang 14 with GNU's library
// has the header but not the builtin it needs, and emscripten's library (LLVM 14)
// has no header at all.
#pragma once
#include <version>
#if __has_include(<source_location>)
#include <source_location>
#endif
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
