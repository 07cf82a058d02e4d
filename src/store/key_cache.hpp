#pragma once

namespace vantrel::store {

// Empties the process-wide store-key cache (wiping the key).
void clear_key_cache();

}  // namespace vantrel::store
