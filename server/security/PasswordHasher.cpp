#include "server/security/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace server {

class PasswordHasher::Slot {
public:
    explicit Slot(FairSlots& slots) : slots_(slots), held_(slots.acquire(kMaxWait)) {}
    ~Slot() {
        if (held_) slots_.release();
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    bool held() const { return held_; }

private:
    FairSlots& slots_;
    bool held_;
};

PasswordHasher::PasswordHasher(PasswordCost cost, int concurrency)
    : opsLimit_(cost == PasswordCost::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      memLimit_(cost == PasswordCost::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE),
      slots_(concurrency) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    char text[crypto_pwhash_STRBYTES];
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    if (crypto_pwhash_str(text, reinterpret_cast<const char*>(random), sizeof random, opsLimit_, memLimit_) != 0)
        throw std::runtime_error("not enough memory for one password hash");
    decoyHash_ = text;
}

std::optional<std::string> PasswordHasher::hash(std::string_view password) {
    Slot slot(slots_);
    if (!slot.held()) return std::nullopt;
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(text, password.data(), password.size(), opsLimit_, memLimit_) != 0) return std::nullopt;
    return std::string(text);
}

PasswordHasher::Verdict PasswordHasher::verify(const std::string& hash, std::string_view password) {
    Slot slot(slots_);
    if (!slot.held()) return Verdict::Busy;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 ? Verdict::Match
                                                                                          : Verdict::Mismatch;
}

bool PasswordHasher::needsRehash(const std::string& hash) const {
    return crypto_pwhash_str_needs_rehash(hash.c_str(), opsLimit_, memLimit_) != 0;
}

void PasswordHasher::verifyNothing(std::string_view password) { verify(decoyHash_, password); }

}  // namespace server
