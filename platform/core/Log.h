#pragma once
// The engine's log: one place every folder writes to. Tests install a sink to read what was logged.
#include <functional>
#include <string>
#include <string_view>

namespace mw::log {

enum class Level { Info, Warning, Error };

struct Entry {
    Level level;
    std::string text;
};

using Sink = std::function<void(const Entry&)>;

void Write(Level level, std::string_view text);
inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

// Replaces the sink (the default prints to stderr). Returns the previous one so a scope can restore it.
// Callable from any thread; it returns once no other thread is still inside the previous sink, which is
// never called again.
Sink SetSink(Sink sink);
// Keeps stderr quiet below this level (the sink still sees everything).
void SetConsoleLevel(Level level);

// The current thread's call stack as text, for errors that must say where they came from.
std::string CallStack(int skip = 1);

}  // namespace mw::log
