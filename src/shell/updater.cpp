// The updater facility. `updater:check` fetches the release manifest and
// answers the release newer than this version (or null); `updater:download`
// fetches its bundle and verifies the signature; `updater:install` puts a
// verified bundle in place as a new version of the per-user install;
// `updater:download_and_install` does both. Network and disk work runs on
// worker threads; download progress reaches the page as kUpdaterEvent events.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "internal.hpp"
#include "update/download.hpp"
#include "update/install.hpp"
#include "update/manifest.hpp"
#include "update/minisign.hpp"

namespace vantrel::shell {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Limits passed to fetch_text and download_to: 1 MiB of manifest, 1 GiB of bundle.
constexpr std::size_t kMaxManifest = 1u << 20;
constexpr std::uint64_t kMaxBundle = 1ull << 30;
// Progress bytes are summed and posted to the page at most this often, plus once at the end.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
constexpr std::size_t kKeptReleases = 4;  // checks answered and not yet installed

// The bundle lives in a file without a name: when it is closed, or the
// process ends, nothing is left behind.
std::expected<int, std::string> anonymous_file(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // O_TMPFILE makes a file with no name at all; where the filesystem refuses it, a named temporary
  // file is made and unlinked at once, leaving the same nameless file.
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = (dir / "download.XXXXXX").string();
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected("The update could not be saved in " + dir.string());
  unlink(name.c_str());
  return fd;
}

}  // namespace

// Shared state of the four commands, reached by reference from workers and main-thread callbacks.
// mu guards workers, next_id, entries and installing, and the destructor waits for every worker
// before closing bundle files.
struct Updater {
  struct Entry {
    update::Release release;
    int bundle = -1;  // the verified download, once there is one
    // Set by take while a download or install holds the entry; check never evicts a busy entry.
    bool busy = false;
  };

  // An error here (no key, or a key that does not parse) is returned by check and by every
  // download.
  std::expected<update::PublicKey, std::string> key;
  // Empty when the configured version is not semver; check then refuses to run.
  std::optional<update::SemVer> running;
  // Polled by transfers through their cancelled hooks, so they stop when the updater is being
  // destroyed.
  std::atomic<bool> closing{false};
  std::mutex mu;
  std::condition_variable idle;
  int workers = 0;
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, Entry> entries;
  bool installing = false;

  // Sets closing first so running transfers abort, then waits until workers reaches zero; only
  // then are bundle descriptors closed, since no worker can still use them.
  ~Updater() {
    closing = true;
    std::unique_lock lock(mu);
    idle.wait(lock, [this] { return workers == 0; });
    for (auto& [id, e] : entries) {
      if (e.bundle >= 0) close(e.bundle);
    }
  }

  // Runs `work` on a thread of its own; the updater outlives it.
  void spawn(std::function<void()> work) {
    {
      std::lock_guard lock(mu);
      ++workers;
    }
    // The thread is detached; the count, decremented under mu with a notify, is what lets the
    // destructor wait for it.
    std::thread([this, work = std::move(work)] {
      work();
      std::lock_guard lock(mu);
      --workers;
      idle.notify_all();
    }).detach();
  }
};

namespace {

// Only an unsigned JSON integer rid is accepted; anything else is treated as a missing rid.
std::optional<std::uint64_t> release_id(const json& args) {
  const auto it = args.is_object() ? args.find("rid") : args.end();
  if (it == args.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

// Empty when this copy may install updates; otherwise the message per_user_install gave.
std::string cannot_install(const Shell& s) {
  const auto layout = update::per_user_install("/proc/self/exe", s.cfg.product_name);
  return layout ? std::string() : layout.error();
}

void send_progress(Shell& s, std::uint64_t rid, std::string_view event, json data) {
  json payload{{"rid", rid}, {"event", event}};
  if (!data.is_null()) payload["data"] = std::move(data);
  emit_event(s, kUpdaterEvent, payload);
}

// Downloads the release's bundle into a nameless file and verifies it before
// anything else reads it; a file that fails is closed, so it is gone.
std::expected<int, std::string> fetch_bundle(Shell& s, Updater& u, std::uint64_t rid, const update::Release& release) {
  if (!u.key) return std::unexpected(u.key.error());
  const auto sig = update::parse_signature(release.signature);
  if (!sig) return std::unexpected(sig.error());
  const fs::path dir = fs::path(g_get_user_cache_dir()) / s.cfg.identifier / "updates";
  auto fd = anonymous_file(dir);
  if (!fd) return fd;

  // The posted callbacks run later on the main thread, so they capture the shell pointer and
  // copies of the numbers, not the locals.
  Shell* shell = &s;
  auto last = std::chrono::steady_clock::now();
  std::uint64_t pending = 0;
  // The hooks capture pending and last by reference, which holds because download_to returns
  // before this function does. Example: 16 KiB every 10 ms gives one Progress event per about 10
  // chunks, about 160 KiB each.
  const auto flush = [&] {
    if (pending == 0) return;
    post_to_main([shell, rid, n = pending] { send_progress(*shell, rid, "Progress", {{"chunkLength", n}}); });
    pending = 0;
    last = std::chrono::steady_clock::now();
  };
  update::DownloadHooks hooks;
  hooks.started = [&](std::optional<std::uint64_t> length) {
    json data = json::object();
    if (length) data["contentLength"] = *length;
    post_to_main([shell, rid, data] { send_progress(*shell, rid, "Started", data); });
  };
  hooks.progress = [&](std::uint64_t n) {
    pending += n;
    if (std::chrono::steady_clock::now() - last >= kProgressEvery) flush();
  };
  hooks.cancelled = [&u] { return u.closing.load(); };
  // The user's proxy carries the updater's transfers as it carries every request.
  auto way = s.cfg.grants->http.proxy(kSettingsWait, hooks.cancelled);
  // The file is closed on each failure, and being nameless it is then gone.
  if (!way) {
    close(*fd);
    return std::unexpected(way.error());
  }
  hooks.proxy = *way;
  auto got = update::download_to(release.url, *fd, kMaxBundle, hooks);
  flush();
  // Verification reads the file from its start, so only a bundle that matches its signature is
  // returned.
  if (got) got = update::verify_file(*fd, *u.key, *sig);
  if (!got) {
    close(*fd);
    return std::unexpected(got.error());
  }
  post_to_main([shell, rid] { send_progress(*shell, rid, "Finished", nullptr); });
  return *fd;
}

// Takes the release `rid` for one piece of work; the message when it cannot be.
std::expected<update::Release, std::string> take(Updater& u, std::uint64_t rid) {
  // The lookup and the busy flag are handled under one lock, so two commands cannot both take the
  // same release.
  std::lock_guard lock(u.mu);
  const auto it = u.entries.find(rid);
  if (it == u.entries.end()) return std::unexpected(std::string("Unknown update; check for updates again"));
  if (it->second.busy) return std::unexpected(std::string("This update is already being downloaded or installed"));
  it->second.busy = true;
  return it->second.release;
}

// Clears busy and, given a bundle, stores it in the entry, closing one it held before; if the
// entry is gone the bundle is closed so its descriptor is not lost.
void release_entry(Updater& u, std::uint64_t rid, std::optional<int> bundle) {
  std::lock_guard lock(u.mu);
  const auto it = u.entries.find(rid);
  if (it == u.entries.end()) {
    if (bundle) close(*bundle);
    return;
  }
  it->second.busy = false;
  if (bundle) {
    if (it->second.bundle >= 0) close(it->second.bundle);
    it->second.bundle = *bundle;
  }
}

// installing lets one install_bundle run at a time across all releases, and the flag is reset
// whatever the result. The folder name is the canonical version, so a manifest's "v1.2.3" installs
// as 1.2.3.
std::expected<void, std::string> install(Updater& u, const update::InstallLayout& layout, int bundle,
                                         const update::Release& release) {
  {
    std::lock_guard lock(u.mu);
    if (u.installing) return std::unexpected(std::string("Another update is being installed"));
    u.installing = true;
  }
  auto done = update::install_bundle(layout, bundle, update::to_string(release.parsed));
  std::lock_guard lock(u.mu);
  u.installing = false;
  if (!done) return std::unexpected(done.error());
  return {};
}

// Refuses at once without an endpoint, a usable key or a semver running version; the fetch and
// parse run on a worker and the reply is built on the main thread.
void check(Shell& s, const json&, Responder respond) {
  Updater& u = *s.updater;
  if (s.cfg.updater.endpoint.empty()) {
    return respond(std::unexpected(std::string("This build has no update service to check")));
  }
  if (!u.key) return respond(std::unexpected(u.key.error()));
  if (!u.running)
    return respond(std::unexpected("The running version " + s.cfg.version + " is not a semantic version"));
  Shell* shell = &s;
  u.spawn([shell, &u, respond] {
    const std::function<bool()> closing = [&u] { return u.closing.load(); };
    const auto way = shell->cfg.grants->http.proxy(kSettingsWait, closing);
    auto body = way ? update::fetch_text(shell->cfg.updater.endpoint, kMaxManifest, closing, *way)
                    : std::expected<std::string, std::string>(std::unexpected(way.error()));
    // A placeholder, overwritten on both branches below.
    std::expected<std::optional<update::Release>, std::string> release = std::unexpected(std::string());
    if (body)
      release = update::read_manifest(*body, *u.running, update::this_platform());
    else
      release = std::unexpected(body.error());
    post_to_main([shell, &u, respond, release = std::move(release)]() mutable {
      if (!release) return respond(std::unexpected(release.error()));
      if (!*release) return respond(json(nullptr));
      std::uint64_t rid = 0;
      {
        std::lock_guard lock(u.mu);
        rid = u.next_id++;
        // Older answers nobody is working on are dropped.
        while (u.entries.size() >= kKeptReleases) {
          // The map is ordered by id, so this finds the oldest idle entry. Example: with ids 1 to
          // 4 kept and 1 busy, 2 is dropped and 5 is added; if all are busy, the map grows past
          // the limit.
          const auto old = std::find_if(u.entries.begin(), u.entries.end(), [](auto& e) { return !e.second.busy; });
          if (old == u.entries.end()) break;
          if (old->second.bundle >= 0) close(old->second.bundle);
          u.entries.erase(old);
        }
        u.entries[rid] = Updater::Entry{**release};
      }
      const update::Release& r = **release;
      // The reply still offers the release when this copy cannot install it; cannotInstall carries
      // the reason.
      const std::string blocked = cannot_install(*shell);
      respond(json{{"rid", rid},
                   {"currentVersion", shell->cfg.version},
                   {"version", r.version},
                   {"date", r.date},
                   {"body", r.notes},
                   {"rawJson", r.raw},
                   {"cannotInstall", blocked.empty() ? json(nullptr) : json(blocked)}});
    });
  });
}

// Marks the entry busy before spawning; the worker's result is recorded by release_entry on the
// main thread, which clears busy either way.
void download(Shell& s, const json& args, Responder respond) {
  const auto rid = release_id(args);
  if (!rid) return respond(std::unexpected(std::string("invalid args for command updater:download: missing rid")));
  Updater& u = *s.updater;
  auto release = take(u, *rid);
  if (!release) return respond(std::unexpected(release.error()));
  Shell* shell = &s;
  u.spawn([shell, &u, rid = *rid, release = std::move(*release), respond] {
    auto bundle = fetch_bundle(*shell, u, rid, release);
    post_to_main([&u, rid, bundle, respond] {
      release_entry(u, rid, bundle ? std::optional<int>(*bundle) : std::nullopt);
      respond(bundle ? Reply(json(nullptr)) : Reply(std::unexpected(bundle.error())));
    });
  });
}

// Needs a per-user layout and a bundle already stored by download. The bundle stays owned by the
// entry: install does not close it, so it stays open there after installing.
void install_downloaded(Shell& s, const json& args, Responder respond) {
  const auto rid = release_id(args);
  if (!rid) return respond(std::unexpected(std::string("invalid args for command updater:install: missing rid")));
  Updater& u = *s.updater;
  const auto layout = update::per_user_install("/proc/self/exe", s.cfg.product_name);
  if (!layout) return respond(std::unexpected(layout.error()));
  int bundle = -1;
  {
    std::lock_guard lock(u.mu);
    const auto it = u.entries.find(*rid);
    if (it != u.entries.end()) bundle = it->second.bundle;
  }
  if (bundle < 0) return respond(std::unexpected(std::string("This update has not been downloaded yet")));
  auto release = take(u, *rid);
  if (!release) return respond(std::unexpected(release.error()));
  u.spawn([&u, rid = *rid, layout = *layout, bundle, release = std::move(*release), respond] {
    auto done = install(u, layout, bundle, release);
    post_to_main([&u, rid, done, respond] {
      release_entry(u, rid, std::nullopt);
      respond(done ? Reply(json(nullptr)) : Reply(std::unexpected(done.error())));
    });
  });
}

void download_and_install(Shell& s, const json& args, Responder respond) {
  const auto rid = release_id(args);
  if (!rid) {
    return respond(std::unexpected(std::string("invalid args for command updater:download_and_install: missing rid")));
  }
  Updater& u = *s.updater;
  // A copy that cannot replace itself does not download what it cannot use.
  const auto layout = update::per_user_install("/proc/self/exe", s.cfg.product_name);
  if (!layout) return respond(std::unexpected(layout.error()));
  auto release = take(u, *rid);
  if (!release) return respond(std::unexpected(release.error()));
  Shell* shell = &s;
  u.spawn([shell, &u, rid = *rid, layout = *layout, release = std::move(*release), respond] {
    auto bundle = fetch_bundle(*shell, u, rid, release);
    // Here the bundle is never stored in the entry: it is installed at once and then closed.
    std::expected<void, std::string> done = bundle ? install(u, layout, *bundle, release)
                                                   : std::expected<void, std::string>(std::unexpected(bundle.error()));
    if (bundle) close(*bundle);
    post_to_main([&u, rid, done, respond] {
      release_entry(u, rid, std::nullopt);
      respond(done ? Reply(json(nullptr)) : Reply(std::unexpected(done.error())));
    });
  });
}

}  // namespace

// Key and running version are parsed once here; their errors are kept and reported when a command
// needs them.
void add_updater(Shell& s) {
  s.updater = std::make_shared<Updater>();
  if (s.cfg.updater.public_key.empty()) {
    s.updater->key = std::unexpected(std::string("This build has no key to verify updates with"));
  } else {
    s.updater->key = update::parse_public_key(s.cfg.updater.public_key);
  }
  s.updater->running = update::parse_semver(s.cfg.version);
  add_facility(s, "updater:check", check);
  add_facility(s, "updater:download", download);
  add_facility(s, "updater:install", install_downloaded);
  add_facility(s, "updater:download_and_install", download_and_install);
}

}  // namespace vantrel::shell
