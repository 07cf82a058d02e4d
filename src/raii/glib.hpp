// Owning handles for GLib-based C objects (GObject, GBytes, GError, strings
// and the like): released once, when the handle goes, whatever path leaves
// the scope.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace vantrel::glib {

// How one kind of object is released. GObject types (GTK widgets aside, which
// their container owns) take the primary template; other reference-counted or
// boxed types have a specialisation here or beside the headers that declare
// them, visible wherever a handle of that type is made.
template <typename T>
struct Release {
  void operator()(T* p) const { g_object_unref(p); }
};
template <>
struct Release<GBytes> {
  void operator()(GBytes* p) const { g_bytes_unref(p); }
};
template <>
struct Release<GError> {
  void operator()(GError* p) const { g_error_free(p); }
};
template <>
struct Release<GVariant> {
  void operator()(GVariant* p) const { g_variant_unref(p); }
};
template <>
struct Release<GHashTable> {
  void operator()(GHashTable* p) const { g_hash_table_unref(p); }
};
// Text and bytes GLib allocated.
template <>
struct Release<char> {
  void operator()(char* p) const { g_free(p); }
};
template <>
struct Release<unsigned char> {
  void operator()(unsigned char* p) const { g_free(p); }
};
// A NULL-terminated string array GLib allocated.
template <>
struct Release<char*> {
  void operator()(char** p) const { g_strfreev(p); }
};

template <typename T>
using Ptr = std::unique_ptr<T, Release<T>>;

// Takes over a reference the caller owns (a "transfer full" result).
template <typename T>
Ptr<T> adopt(T* p) {
  return Ptr<T>(p);
}

// A second reference to a GObject the caller does not own.
template <typename T>
Ptr<T> ref(T* p) {
  return Ptr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

// A GError out-argument that frees what it receives:
//   glib::Error err; if (!call(..., err.out())) use(err.message("fallback"));
class Error {
 public:
  Error() = default;
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  ~Error() { clear(); }

  // For the call's GError** parameter; any earlier error is dropped first.
  GError** out() {
    clear();
    return &error_;
  }
  explicit operator bool() const { return error_ != nullptr; }
  const GError* get() const { return error_; }
  // The error's message, or `fallback` when there is none.
  std::string message(std::string fallback = {}) const {
    return error_ && error_->message ? std::string(error_->message) : std::move(fallback);
  }
  void clear() { g_clear_error(&error_); }

 private:
  GError* error_ = nullptr;
};

}  // namespace vantrel::glib
