// A fresh XDG_DATA_HOME for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantrel::store::testing {

// Each instance points XDG_DATA_HOME at a new private directory, replacing any earlier value
// because the overwrite flag is 1; code that reads that variable then resolves its data home
// there.
class TempDataHome {
 public:
  TempDataHome() {
    // mkdtemp fills in the trailing "XXXXXX" in place, so the pattern has to be a writable buffer
    // that ends with exactly those six characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-store-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  ~TempDataHome() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing out of a destructor; XDG_DATA_HOME is
    // left pointing at the removed directory.
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }
  // folder and state_file only build paths under root; nothing here creates them.
  std::filesystem::path folder() const { return root_ / "app.vantrelbtc.desktop"; }
  std::filesystem::path state_file() const { return folder() / "vantrel-store.enc"; }

 private:
  std::filesystem::path root_;
};

inline std::vector<std::uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as raw bytes; a missing file gives an empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_all(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  // trunc drops any earlier content, so the file ends up holding exactly these bytes.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vantrel::store::testing
