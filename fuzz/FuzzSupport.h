#pragma once
// What every fuzz target shares: a private folder to write inputs into, a headless engine started once
// per process, and the check that a refused input says why.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bm::fuzz {

/// The game's content folder in the source tree.
std::string ContentDir();
/// The process's scratch folder: $BM_FUZZ_TMPDIR when set (the replay driver sets it and removes it
/// afterwards), else a fresh folder under the system's temp folder, removed at exit.
const std::string& WorkDir();
/// Empties the input folder and writes the input's bytes to `name` in it; returns the file's path.
/// Readers are driven through their files, as the game drives them, so the targets follow the readers
/// through any change below the file level.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
/// Writes `text` to `file` (fixtures the targets need beside the input).
void WriteFile(const std::string& file, const std::string& text);
/// Starts the engine headless once per process with the game's types, a fresh in-memory store and a
/// quiet log. `contentRoot` is the folder holding build.json and the scenes.
void StartEngine(const std::string& contentRoot);
/// Forgets the previous input's world, clocks, store values and log lines.
void ResetWorld();
/// Puts the game's own settings back (content/settings.json, read once per process), undoing what
/// the previous input overrode; stops the process when that file does not load.
void UseGameSettings();
/// Stops the process when a reader refused an input without saying why: a refusal must name the fault.
void RequireReason(bool ok, const std::string& error, const char* reader);

}  // namespace bm::fuzz
