// Downloads started by the page (exports, images) are saved where the user
// says in the native save dialog, which proposes the page's file name. The
// download waits for the answer; cancelling it writes nothing. The page hears
// how each one ended: "download-finished" {name, path}, "download-cancelled"
// {name} or "download-failed" {name, message}.
#include <glib/gstdio.h>

#include "download_name.hpp"
#include "internal.hpp"

namespace vantrel::shell {

using nlohmann::json;

namespace {

constexpr const char* kName = "vantrel-name";
constexpr const char* kFailed = "vantrel-failed";

// Where the dialog starts: the downloads folder, else documents, else home.
std::string start_folder() {
  for (const auto dir : {G_USER_DIRECTORY_DOWNLOAD, G_USER_DIRECTORY_DOCUMENTS}) {
    const char* d = g_get_user_special_dir(dir);
    if (d && g_file_test(d, G_FILE_TEST_IS_DIR)) return d;
  }
  return g_get_home_dir();
}

std::string name_of(WebKitDownload* download) {
  const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kName));
  return name ? name : "";
}

struct SaveRun {
  Shell* shell;
  glib::Ptr<WebKitDownload> download;  // held until the dialog answers
};

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* run = static_cast<SaveRun*>(data);
  const glib::Ptr<char> path(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                                                             : nullptr);
  if (path) {
    // the dialog has already asked before replacing a file
    webkit_download_set_allow_overwrite(run->download.get(), TRUE);
    const glib::Ptr<char> uri(g_filename_to_uri(path.get(), nullptr, nullptr));
    webkit_download_set_destination(run->download.get(), uri.get());
  } else {
    webkit_download_cancel(run->download.get());
  }
  delete run;
  g_object_unref(dialog);
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  const std::string name = safe_file_name(suggested ? suggested : "");
  g_object_set_data_full(G_OBJECT(download), kName, g_strdup(name.c_str()), g_free);
  // A save follows the user's own click or key press, never a script's alone.
  if (!recent_user_input(s)) {
    g_object_set_data(G_OBJECT(download), kFailed, GINT_TO_POINTER(1));
    emit_event(s, "download-failed", {{"name", name}, {"message", std::string(kNeedsUserInput)}});
    webkit_download_cancel(download);
    return TRUE;
  }
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new("Save file", GTK_WINDOW(s.window), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (const auto f = filter_for(name)) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f->name.c_str());
    gtk_file_filter_add_pattern(filter, f->pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  gtk_file_chooser_set_current_folder(chooser, start_folder().c_str());
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  auto* run = new SaveRun{&s, glib::ref(download)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), run);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;  // the destination follows when the dialog answers
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
  if (g_object_get_data(G_OBJECT(download), kFailed)) return;  // already told
  g_object_set_data(G_OBJECT(download), kFailed, GINT_TO_POINTER(1));
  auto& s = *static_cast<Shell*>(data);
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    emit_event(s, "download-cancelled", {{"name", name_of(download)}});
    return;
  }
  emit_event(s, "download-failed", {{"name", name_of(download)}, {"message", error ? error->message : ""}});
}

void on_finished(WebKitDownload* download, gpointer data) {
  if (g_object_get_data(G_OBJECT(download), kFailed)) return;
  const char* uri = webkit_download_get_destination(download);
  const glib::Ptr<char> path(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
  if (path) {
    auto& s = *static_cast<Shell*>(data);
    g_chmod(path.get(), 0600);  // exports hold the user's finances
    s.cfg.grants->paths.wrote(path.get());
  }
  emit_event(*static_cast<Shell*>(data), "download-finished",
             {{"name", name_of(download)}, {"path", path ? path.get() : (uri ? uri : "")}});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), data);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), data);
}

}  // namespace

void add_downloads(Shell& s) { g_signal_connect(s.context, "download-started", G_CALLBACK(on_download_started), &s); }

}  // namespace vantrel::shell
