// Writes seed inputs for the fuzz targets into <dir>/{backup_file,state_file,key_text}.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "encoding.hpp"
#include "fuzz_keys.hpp"
#include "state_file.hpp"

namespace {

// Writes the bytes as the whole file, replacing any seed of the same name; binary mode keeps them
// byte for byte.
void write(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantrel;
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char* sub : {"backup_file", "state_file", "key_text"}) std::filesystem::create_directories(dir / sub);
  // A fixed salt and nonce make every run write the same seeds.
  const std::uint8_t salt[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const std::uint8_t nonce[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  // An empty text, an empty object and a Document with multibyte characters, so the checks after
  // decryption see each kind.
  const char* docs[] = {"", "{}", R"({"format":"vantrel-store","version":2,"data":{"m":"Caf\u00e9 ₿"}})"};
  int n = 0;
  for (const char* doc : docs) {
    const auto id = std::to_string(n++);
    // The same passphrase and cheap_derive that the backup target opens with, so this seed
    // decrypts there.
    write(dir / "backup_file" / id,
          *store::build_backup_image(fuzz::kPassphrase, doc, salt, nonce, fuzz::cheap_derive));
    write(dir / "state_file" / id, *store::build_state_image(fuzz::state_key(), nonce, doc));
    // The canonical base64 of the document's bytes, which the decoder must accept and re-encode
    // unchanged.
    const std::string key = store::base64_encode(std::vector<std::uint8_t>(doc, doc + std::strlen(doc)));
    write(dir / "key_text" / id, {key.begin(), key.end()});
  }
  return 0;
}
