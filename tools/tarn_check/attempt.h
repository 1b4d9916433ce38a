// Tarn's own readers run one at a time on the headless backend: a stop of the
// desktop's, which ends the real program, here ends only the one run.
#pragma once
#include <functional>
#include <optional>
#include <string>

// Runs Body from a fresh state (no file open, the headless host reset); the
// message of the stop when Tarn stops inside it.
std::optional<std::string> Attempt(const std::function<void()>& Body);
