#include "network/payment_digest.h"

#include "platform/codec/digest.h"

// The scripts' utility class offers the same digest; this one call keeps the billing path on
// the codec until both share one entry point.
std::string PaymentDigest(const std::string& utf8) { return engine::Sha256Hex(utf8); }
