// Every end of the program goes through here: files closed, display given back by
// the caller, the process ended with its exit code.
#pragma once
[[noreturn]] void EndProgram(int Code);
