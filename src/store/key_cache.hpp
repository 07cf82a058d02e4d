#pragma once

namespace vantrel::store {

// Empties the process-wide store-key cache (wiping the key), and with it the
// state file's text kept from the last read or write.
void clear_key_cache();

// Drops the state file's kept text (state_file.cpp).
void forget_kept_text();

}  // namespace vantrel::store
