// Test support for the program's subsystems.
#include "program_state.h"

#include <cstring>
#include <fstream>

#include "catalogue/catalogue.h"
#include "platform/graphics.h"
#include "platform/session/state_reset.h"

namespace dulm_test {

void reset_program_state() {
  platform::reset_registered_state();
}

void enter_graphics() {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
}

void set_catalogue(const std::vector<std::string>& names, const std::string& directory) {
  // Clearing the whole table first drops names left by an earlier, longer list.
  std::memset(hold, 0, sizeof hold);
  std::strcpy(hold_path, directory.c_str());
  for (std::size_t i = 0; i < names.size(); i++) {
    std::strcpy(hold[i], names[i].c_str());
  }
  // One more than the number of names: two names give 3, an empty list gives 1.
  num_recs = static_cast<std::int16_t>(names.size() + 1);
}

std::vector<std::string> numbered_names(const std::string& stem, int count, int digits) {
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) {
    std::string number = std::to_string(i);
    // The subtraction below is unsigned and would wrap for a longer number, hence the check: with
    // digits 3, 7 becomes 007 and 1234 stays as it is.
    if (static_cast<int>(number.size()) < digits) {
      number.insert(0, digits - number.size(), '0');
    }
    names.push_back(stem + number + ".VOC");
  }
  return names;
}

VoiceDir::VoiceDir(const std::vector<std::string>& names) {
  // Without the early return, add() would join the names to an empty path and create the files in
  // the current directory.
  if (path().empty()) {
    ADD_FAILURE() << "no temporary folder could be made";
    return;
  }
  for (const auto& name : names) {
    add(name);
  }
}

void VoiceDir::add(const std::string& name) const {
  std::ofstream(path() / name).put('\0');
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // Copied before the variable changes, since setenv may invalidate the pointer; an unset variable
  // leaves saved_ without a value, so the destructor can tell it from one set to an empty string.
  if (const char* old = std::getenv(name)) {
    saved_ = old;
  }
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::optional<int> exit_status_of(const std::function<void()>& body) {
  // Only the two exceptions of the fakes are caught here; any other passes through to the test.
  try {
    body();
  } catch (const platform::fakes::ProcessExit& end) {
    return end.status;
  } catch (const platform::fakes::ScriptExhausted&) {
  }
  return std::nullopt;
}

}  // namespace dulm_test
