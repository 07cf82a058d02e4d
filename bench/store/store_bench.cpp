// Store benchmarks: sealing throughput, a whole save with its syncs, and a
// backup export (one Argon2id derivation at the export costs plus sealing).
// bench/store/compare.sh runs these next to openssl speed and the argon2 tool.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "encoding.hpp"
#include "file_io.hpp"
#include "snapshots.hpp"
#include "state_file.hpp"
#include "store.hpp"

namespace vantrel::store {
namespace {

// Keeps the key in memory: the benchmarks measure the file and the cipher, not
// the keyring.
class MemoryCredentials final : public CredentialStore {
 public:
  std::expected<SecretText, CredentialError> read(std::string_view, std::string_view) override {
    if (secret_.empty()) return std::unexpected(CredentialError{CredentialError::Kind::NotFound, {}});
    return SecretText(secret_);
  }
  std::expected<void, std::string> write(std::string_view, std::string_view, const SecretText& s) override {
    secret_ = s.str();
    return {};
  }
  std::expected<void, std::string> remove(std::string_view, std::string_view) override {
    secret_.clear();
    return {};
  }

 private:
  std::string secret_;
};

std::string document(std::size_t size) {
  std::string doc = R"({"transactions":[)";
  while (doc.size() + 120 < size)
    doc += R"({"date":"2026-12-15","merchant":"Corner Café","amountUsd":12.5,"btcPriceUsd":64000},)";
  doc.resize(size - 2, ' ');
  return doc + "]}";
}

// A fresh XDG_DATA_HOME for the run, removed at exit.
const std::filesystem::path& scratch_dir() {
  static const struct Scratch {
    std::filesystem::path path;
    Scratch() {
      std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
      path = ::mkdtemp(pattern.data());
      ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } scratch;
  return scratch.path;
}

const Key& bench_key() {
  static const Key key = [] {
    Key k;
    for (std::size_t i = 0; i < Key::kSize; ++i) k.mutable_bytes()[i] = static_cast<std::uint8_t>(i);
    return k;
  }();
  return key;
}

constexpr std::uint8_t kNonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

void BM_Seal(benchmark::State& state) {
  const Bytes plain(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) benchmark::DoNotOptimize(seal(bench_key(), kNonce, plain));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Open(benchmark::State& state) {
  const Bytes sealed = *seal(bench_key(), kNonce, Bytes(static_cast<std::size_t>(state.range(0)), 0x5a));
  for (auto _ : state) benchmark::DoNotOptimize(open_sealed(bench_key(), kNonce, sealed));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SealOpen(benchmark::State& state) {
  const Bytes plain(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    auto sealed = seal(bench_key(), kNonce, plain);
    benchmark::DoNotOptimize(open_sealed(bench_key(), kNonce, *sealed));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StoreSave(benchmark::State& state) {
  scratch_dir();
  set_credential_store(std::make_shared<MemoryCredentials>());
  const std::string doc = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    if (!store_save(doc)) state.SkipWithError("store_save failed");
  state.SetBytesProcessed(state.iterations() * state.range(0));
  set_credential_store(nullptr);
}

void BM_StoreLoad(benchmark::State& state) {
  scratch_dir();
  set_credential_store(std::make_shared<MemoryCredentials>());
  if (!store_save(document(static_cast<std::size_t>(state.range(0))))) state.SkipWithError("save failed");
  for (auto _ : state) {
    auto loaded = store_load();
    if (!loaded || !*loaded) state.SkipWithError("store_load failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  set_credential_store(nullptr);
}

void BM_BackupExport(benchmark::State& state) {
  const std::string path = (scratch_dir() / "bench.vantrel").string();
  const std::string doc = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    if (!backup_export(path, "correct horse battery", doc)) state.SkipWithError("export failed");
}

// A Document of n transactions as the app writes them.
std::string transactions_document(std::size_t n) {
  std::string doc =
      R"({"format":"vantrel-store","version":2,"exportedAt":"2026-12-16T07:00:00.000Z","data":{"transactions":[)";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) doc += ',';
    doc +=
        R"({"id":"0193f0c2-7b1a-7c3e-9d2f-)" + std::to_string(100000000000 + i) +
        R"(","date":"2026-12-15","merchant":"Corner Café","amountUsd":12.5,"category":"discretionary","icon":"coffee","note":null,"source":"manual","btcPriceUsd":64000,"createdAt":"2026-12-15T08:00:00.000Z","updatedAt":"2026-12-15T08:00:00.000Z"})";
  }
  return doc + R"(],"goals":[],"accounts":[]}})";
}

// One key for all runs of a benchmark: the state file stays from run to run.
std::shared_ptr<CredentialStore> kept_credentials() {
  static const auto creds = std::make_shared<MemoryCredentials>();
  return creds;
}

// The save path with snapshots, and the same path without them (the
// reference): the text check, sealing and the atomic write, nothing else.
void BM_SaveWithoutSnapshots(benchmark::State& state) {
  const auto folder = scratch_dir() / "reference";
  std::filesystem::create_directories(folder);
  const std::string doc = transactions_document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (utf8_error(text_bytes(doc))) state.SkipWithError("not UTF-8");
    auto image = build_state_image(bench_key(), kNonce, doc);
    if (!image || !write_file_atomically(folder / "vantrel-store.enc", *image, "vantrel-store.enc.tmp-"))
      state.SkipWithError("write failed");
  }
}

// `store_save` when no snapshot is due (the newest is less than an hour old):
// what almost every save costs.
void BM_SaveSnapshotNotDue(benchmark::State& state) {
  scratch_dir();
  set_credential_store(kept_credentials());
  std::int64_t clock = 1797408000000;
  set_snapshot_clock([&clock] { return clock; });
  const std::string doc = transactions_document(static_cast<std::size_t>(state.range(0)));
  if (auto r = store_save(doc); !r) state.SkipWithError(r.error().c_str());  // the hour's snapshot
  for (auto _ : state) {
    clock += 1000;
    if (auto r = store_save(doc); !r) state.SkipWithError(r.error().c_str());
  }
  set_snapshot_clock(nullptr);
  set_credential_store(nullptr);
}

// `store_save` when a snapshot is due: the save, the copy and the pruning (at
// most once an hour).
void BM_SaveWithSnapshot(benchmark::State& state) {
  scratch_dir();
  set_credential_store(kept_credentials());
  std::int64_t clock = 1797408000000;
  set_snapshot_clock([&clock] { return clock; });
  const std::string doc = transactions_document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    clock += 2 * 3600 * 1000;
    if (auto r = store_save(doc); !r) state.SkipWithError(r.error().c_str());
  }
  set_snapshot_clock(nullptr);
  set_credential_store(nullptr);
}

constexpr std::int64_t kMiB = 1 << 20;
BENCHMARK(BM_SaveWithoutSnapshots)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveSnapshotNotDue)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveWithSnapshot)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Seal)->Arg(kMiB);
BENCHMARK(BM_Open)->Arg(kMiB);
BENCHMARK(BM_SealOpen)->Arg(kMiB);
BENCHMARK(BM_StoreSave)->Arg(kMiB)->Arg(20 * kMiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreLoad)->Arg(kMiB)->Arg(20 * kMiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupExport)->Arg(kMiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace vantrel::store

// The heap as the app sets it up, unless VANTREL_DEFAULT_HEAP asks for glibc's defaults.
int main(int argc, char** argv) {
  if (!std::getenv("VANTREL_DEFAULT_HEAP")) vantrel::store::reuse_freed_memory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
