/*
 * Checks gl_only_in_software, which decides from a variable's value and a /dev/dri directory
 * whether GL must run in software. A render node with the variable unset or not truthy means
 * hardware. A truthy value, or no render node at all, means software. dri_with builds throwaway
 * directories standing in for /dev/dri.
 */
#include "shell/software_gl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using vantrel::shell::gl_only_in_software;

namespace {

// A scratch /dev/dri holding the given node names (as plain files).
std::filesystem::path dri_with(std::initializer_list<const char*> nodes) {
  // The counter plus the process id keeps each scratch name unique, and remove_all clears any
  // leftover of the same name first.
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("vantrel-dri-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* node : nodes) std::ofstream(dir / node).put('\0');
  return dir;
}

}  // namespace

TEST(SoftwareGl, ChosenByRenderNodeAndMesasVariable) {
  const auto gpu = dri_with({"card0", "renderD128"});
  const auto display_only = dri_with({"card0"});
  const auto empty = dri_with({});
  const auto missing = std::filesystem::temp_directory_path() / "vantrel-dri-none";
  std::filesystem::remove_all(missing);
  struct Case {
    const char* variable;
    std::filesystem::path dri;
    bool software;
  };
  // Unrecognised text such as nonsense does not force software. Without a render node software is
  // chosen whatever the variable says, even "0".
  const Case cases[] = {
      {nullptr, gpu, false},         {"0", gpu, false},      {"false", gpu, false},    {"", gpu, false},
      {"nonsense", gpu, false},      {"1", gpu, true},       {"true", gpu, true},      {"yes", gpu, true},
      {nullptr, display_only, true}, {nullptr, empty, true}, {nullptr, missing, true}, {"0", missing, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gl_only_in_software(c.variable, c.dri), c.software)
        << (c.variable ? c.variable : "(unset)") << " " << c.dri;
  }
  for (const auto& d : {gpu, display_only, empty}) std::filesystem::remove_all(d);
}
