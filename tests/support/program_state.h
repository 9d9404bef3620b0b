// Test support: the program's module-level state back to program start, temporary voice-file
// directories, and running code that ends the process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fakes/fakes.h"
#include "test_files.h"

namespace dulm_test {

// The program's state as at program start: every reset registered (platform::StateReset) is run.
void reset_program_state();

// Starts graphics mode on the fake display, as the program's start-up does.
void enter_graphics();

// Fills the catalogue as the scan would have: hold in the given order, num_recs = n + 1.
void set_catalogue(const std::vector<std::string>& names, const std::string& directory = "/v/");

// STEM0.VOC, STEM1.VOC, … with the numbers zero-padded to `digits`.
std::vector<std::string> numbered_names(const std::string& stem, int count, int digits = 0);

// A fresh directory (a TempDir) with empty files of the given names, removed afterwards.
class VoiceDir {
 public:
  explicit VoiceDir(const std::vector<std::string>& names = {});
  void add(const std::string& name) const;
  // The directory with a final slash, as VOC wants it.
  std::string prefix() const { return path().string() + "/"; }
  const std::filesystem::path& path() const { return temp_.path(); }

 private:
  TempDir temp_;
};

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Runs `body`, which is expected to end the process; the exit status, or nullopt if it
// returned (or ran out of scripted input).
std::optional<int> exit_status_of(const std::function<void()>& body);

}  // namespace dulm_test
