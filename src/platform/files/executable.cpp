// The running executable's folder: /proc/self/exe where the host has it, else the folder of
// argv[0], taken before main and looked up on the PATH as the shell did.
#include "platform/files/executable.h"

#include <dulm_config.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

bool executable_file(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  using std::filesystem::perms;
  return !error && std::filesystem::is_regular_file(status) &&
         (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
             perms::none;
}

std::filesystem::path resolved_folder(const std::filesystem::path& file) {
  std::error_code error;
  const auto real = std::filesystem::canonical(file, error);
  return error ? std::filesystem::path() : real.parent_path();
}

}  // namespace

std::filesystem::path program_directory(std::string_view argv0, std::string_view path,
                                        const std::filesystem::path& working) {
  if (argv0.empty()) {
    return {};
  }
  if (argv0.find('/') != std::string_view::npos) {
    const std::filesystem::path file = working / argv0;  // an absolute argv0 replaces `working`
    return executable_file(file) ? resolved_folder(file) : std::filesystem::path();
  }
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string_view folder = path.substr(start, end - start);
    const std::filesystem::path file = working / folder / argv0;
    if (executable_file(file)) {
      return resolved_folder(file);
    }
    start = end + 1;
  }
  return {};
}

#if DULM_HAVE_PROC

std::filesystem::path executable_directory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

#else

namespace {

std::filesystem::path& started_from() {
  static std::filesystem::path folder;
  return folder;
}

// Before main, while the current folder and the PATH are still the ones the program was started
// with. glibc and the BSDs call the functions listed in .init_array with the arguments; those of
// a numbered .init_array section first, so that the folder is known to the other functions
// there (dulm's command line looks for its samples).
void remember_program(int argc, char** argv, char** /*envp*/) {
  std::error_code error;
  const auto working = std::filesystem::current_path(error);
  const char* path = std::getenv("PATH");
  if (argc > 0 && argv[0] != nullptr && !error) {
    started_from() = program_directory(argv[0], path != nullptr ? path : "/bin:/usr/bin", working);
  }
}

[[gnu::section(".init_array.00101"),
  gnu::used]] void (*const kRememberProgram)(int, char**, char**) = &remember_program;

}  // namespace

std::filesystem::path executable_directory() {
  return started_from();
}

#endif

}  // namespace platform
