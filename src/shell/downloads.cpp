// Downloads started by the page (exports, images) go to the user's downloads
// folder without replacing anything; the page hears when each one ends.
#include "download_name.hpp"
#include "internal.hpp"

namespace vantrel::shell {

using nlohmann::json;

namespace {

std::filesystem::path downloads_dir() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dir;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const auto dir = downloads_dir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto path = unique_path(dir, safe_file_name(suggested ? suggested : ""),
                                [](const std::filesystem::path& p) {
                                  std::error_code e;
                                  return std::filesystem::exists(p, e);
                                });
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  g_object_unref(file);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
  g_object_set_data(G_OBJECT(download), "vantrel-failed", GINT_TO_POINTER(1));
  emit_event(*static_cast<Shell*>(data), "download-failed", {{"message", error ? error->message : ""}});
}

void on_finished(WebKitDownload* download, gpointer data) {
  if (g_object_get_data(G_OBJECT(download), "vantrel-failed")) return;
  const char* uri = webkit_download_get_destination(download);
  char* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  emit_event(*static_cast<Shell*>(data), "download-finished", {{"path", path ? path : ""}});
  g_free(path);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), data);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), data);
}

}  // namespace

void add_downloads(Shell& s) { g_signal_connect(s.context, "download-started", G_CALLBACK(on_download_started), &s); }

}  // namespace vantrel::shell
