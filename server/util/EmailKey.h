#pragma once
// The one key under which an e-mail address is an account, for finding it, storing it and
// counting its limits alike, on every database: the local part in Unicode NFKC with case
// folding (ICU's NFKC_Casefold, which also drops invisible default-ignorable characters), the
// domain as IDNA's ASCII form. So "Ｐｌａｙｅｒ@Example.COM", "player@example.com" and
// "pla\u00ADyer@example.com" are one account, as are "x@bücher.example" and
// "x@xn--bcher-kva.example".

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Nothing for text that cannot be an address once normalised (say "a＠b@example.com", whose
// full-width @ becomes a second '@'), or whose domain is no valid domain name.
std::optional<std::string> emailKey(std::string_view email);

// A domain in IDNA's ASCII form ("bücher.example" as "xn--bcher-kva.example"); nothing for
// one that is no valid domain name.
std::optional<std::string> asciiDomainOf(std::string_view domain);

// The key an older account keeps when its address has no emailKey, or shares it with an
// account made before it: its own spelling, ASCII letters lowered, after "spelling " (a
// space, which no emailKey holds).
std::string spellingKey(std::string_view email);

// The key of everything counted or kept per address (limits, codes, queued mail): the
// emailKey, else the spellingKey.
std::string addressKey(std::string_view email);

}  // namespace server
